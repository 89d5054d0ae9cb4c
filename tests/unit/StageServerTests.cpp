// The server that shares stages, spoken to over the loopback network as a phone's browser and
// a stranger on the same network would.

#include "ListeningSockets.h"
#include "ShareToken.h"
#include "StageServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>

using tamberlin::test::ListeningSockets;

namespace
{
/** A TCP connection to 127.0.0.1. */
struct LoopbackConnection
{
    // -1 when there is no connection. The methods check for it, so a failed connection sends
    // nothing and receives an empty string.
    int socket = -1;

    explicit LoopbackConnection (int port)
    {
        // The member called socket hides the system function inside this struct, hence the `::`.
        socket = ::socket (AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons ((uint16_t) port);
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);

        if (connect (socket, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
        {
            close (socket);
            // Set back to -1 so that the destructor does not close the descriptor a second time.
            socket = -1;
        }
    }

    ~LoopbackConnection()
    {
        if (socket >= 0)
            close (socket);
    }

    // True only if the one call took every byte. MSG_NOSIGNAL makes writing to a connection the
    // server has closed return an error; otherwise SIGPIPE would end the test process.
    bool send (const std::string& bytes) const { return socket >= 0 && ::send (socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == (ssize_t) bytes.size(); }

    /** Reads into `received` until `done` holds (true), the server closes the connection or
        a generous ceiling passes (false). */
    bool receiveUntil (std::string& received, const std::function<bool()>& done)
    {
        const auto ceiling = std::chrono::steady_clock::now() + std::chrono::seconds (20);

        // `done` is asked before each read, so text already in `received` from an earlier call can
        // satisfy it without waiting for more.
        while (socket >= 0 && ! done() && std::chrono::steady_clock::now() < ceiling)
        {
            pollfd waiting { socket, POLLIN, 0 };

            // Waits at most 100 ms at a time, so that the ceiling is looked at even when the
            // server sends nothing.
            if (poll (&waiting, 1, 100) <= 0)
                continue;

            char buffer[4096];
            const auto got = recv (socket, buffer, sizeof (buffer), 0);

            // Zero is the server's orderly close and a negative result a broken connection; both
            // count as closed. `done` has already been asked about everything received before.
            if (got <= 0)
            {
                closed = true;
                return false;
            }

            received.append (buffer, (size_t) got);
        }

        return done();
    }

    // Tells the two false results of receiveUntil apart: true after the server closed the
    // connection, still false when the ceiling passed.
    bool closed = false;

    /** What the server sends until it closes the connection, within a generous ceiling. */
    std::string receiveAll()
    {
        std::string received;
        // A condition that never holds, so reading ends at the server's close or at the ceiling of
        // 20 seconds. Tests reading a whole response this way rely on the server closing after it.
        receiveUntil (received, [] { return false; });
        return received;
    }
};

/** The status code of the response to `request`; 0 when none came. */
int httpStatusOf (const std::string& response)
{
    // rfind from position 0 tests the start of the text, and the number begins after those 9
    // characters: "HTTP/1.1 404 Not Found" gives 404, as atoi stops at the space.
    return response.rfind ("HTTP/1.1 ", 0) == 0 ? std::atoi (response.c_str() + 9) : 0;
}

std::string httpBodyOf (const std::string& response)
{
    // The headers end at the first empty line; the body starts 4 characters on. A response without
    // that line has an empty body here.
    const auto end = response.find ("\r\n\r\n");
    return end == std::string::npos ? std::string() : response.substr (end + 4);
}

std::string exchangeOverLoopback (int port, const std::string& request)
{
    // If connecting fails, both calls below do nothing and the result is empty at once, which
    // httpStatusOf reads as 0.
    LoopbackConnection connection (port);
    connection.send (request);
    return connection.receiveAll();
}

// The ports the tests ask for are below the range the system takes ports for outgoing
// connections from, which another test's connections could hold.
struct SharedStage : ::testing::Test
{
    StageServer server;
    std::string token = ShareToken::make();
    int port = 0;

    void SetUp() override
    {
        // start() returns the port it got, which can be a later one than asked for, or 0 on
        // failure; the tests therefore use `port` and not the number.
        port = server.start (27800);
        ASSERT_NE (port, 0) << server.failure();
        server.setToken (token);
        // Stage "1" is given as three functions returning JSON text: its title, its song and its
        // transport. The title carries its own quotation marks because it is put into the list of
        // stages as it is.
        server.share ("1", { [] { return std::string (R"("Song")"); }, [] { return std::string (R"({"line":"la"})"); },
                             [] { return std::string (R"({"playing":true})"); } });
    }

    std::string get (const std::string& path) { return exchangeOverLoopback (port, "GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n"); }
};
} // namespace

TEST (ShareToken, HasOneHundredAndTwentyEightRandomBits)
{
    // 128 bits are 32 lower-case hexadecimal digits. The texts refused below are the empty one,
    // one of 31 digits, one in capitals and one of the right length ending in "g".
    const auto first = ShareToken::make(), second = ShareToken::make();
    EXPECT_TRUE (ShareToken::isWellFormed (first)) << first;
    EXPECT_NE (first, second);

    for (const auto* text : { "", "0123456789abcdef0123456789abcde", "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcdeg" })
        EXPECT_FALSE (ShareToken::isWellFormed (text)) << text;
}

TEST_F (SharedStage, AnswersOnlyTheStagesAddressesAndOnlyToGet)
{
    // Well formed but not the server's token, so the 404s below are for a wrong token, not a
    // malformed one. It becomes the server's token at the end of the test.
    const auto other = ShareToken::make();
    const auto requestFor = [] (const std::string& path) { return "GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n"; };
    const std::string state = R"({"song":{"line":"la"},"transport":{"playing":true}})";

    struct Case
    {
        std::string request;
        int status;
        std::string body;
    };

    // Paths have to match exactly: a slash too many or too few is a 404. A wrong token, an unknown
    // stage and an unknown path all answer alike, with no body, while other methods get 405 even
    // with the right token.
    const Case cases[] = {
        { requestFor ("/" + token + "/stages"), 200, R"([{"id":"1","title":"Song"}])" },
        { requestFor ("/" + token + "/1/state"), 200, state },
        { requestFor ("/" + other + "/"), 404, "" },
        { requestFor ("/" + other + "/1/state"), 404, "" },
        { requestFor ("/" + token + "/2/state"), 404, "" },
        { requestFor ("/" + token + "/1/state/"), 404, "" },
        { requestFor ("/" + token + "/1/"), 404, "" },
        { requestFor ("/" + token + "/1/other"), 404, "" },
        { requestFor ("/" + token + "/../../etc/passwd"), 404, "" },
        { requestFor ("/" + token + "/stages/"), 404, "" },
        { requestFor ("/" + token), 404, "" },
        { requestFor ("/" + token + "/other"), 404, "" },
        { requestFor ("/"), 404, "" },
        { requestFor ("/favicon.ico"), 404, "" },
        { "POST /" + token + "/ HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nhi", 405, "" },
        { "PUT /" + token + "/1/state HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 405, "" },
        { "DELETE /" + token + "/ HTTP/1.1\r\nHost: x\r\n\r\n", 405, "" },
    };

    for (const auto& c : cases)
    {
        // Names a failing case by its request line, the text up to the first carriage return.
        SCOPED_TRACE (c.request.substr (0, c.request.find ('\r')));
        const auto response = exchangeOverLoopback (port, c.request);
        EXPECT_EQ (httpStatusOf (response), c.status) << response.substr (0, 200);
        EXPECT_EQ (httpBodyOf (response), c.body);
    }

    const auto page = get ("/" + token + "/");
    EXPECT_EQ (httpStatusOf (page), 200);
    EXPECT_NE (page.find ("Content-Type: text/html; charset=utf-8"), std::string::npos);
    EXPECT_NE (page.find ("Content-Security-Policy: default-src 'none'"), std::string::npos);
    EXPECT_EQ (httpBodyOf (page).rfind ("<!doctype html>", 0), 0u);

    // A stage no longer shared is gone from its address, and a token replaced from all of them.
    server.unshare ("1");
    EXPECT_EQ (httpStatusOf (get ("/" + token + "/1/state")), 404);
    // The token still holds, so the list is still answered, now empty; only the stage's own
    // address is gone.
    EXPECT_EQ (httpBodyOf (get ("/" + token + "/stages")), "[]");

    server.setToken (other);
    EXPECT_EQ (httpStatusOf (get ("/" + token + "/")), 404);
    // The address that was a 404 in the table above answers once its token is the server's.
    EXPECT_EQ (httpStatusOf (get ("/" + other + "/")), 200);
}

TEST_F (SharedStage, AnOversizedATrickledOrAnIdleRequestNeverHoldsUpTheOthers)
{
    const auto page = "GET /" + token + "/1/state HTTP/1.1\r\nHost: x\r\n\r\n";

    // The filler header alone is three times the bound. A connection closed without a response
    // gives status 0, which passes as refused too.
    const auto oversized = exchangeOverLoopback (port, "GET /" + token + "/ HTTP/1.1\r\nHost: x\r\nX-Filler: " + std::string (3 * StageServer::largestRequest, 'a') + "\r\n\r\n");
    EXPECT_NE (httpStatusOf (oversized), 200) << "a request larger than the bound is refused";

    // Idle connections, one a worker each, and one trickling its request a byte at a time.
    std::vector<std::unique_ptr<LoopbackConnection>> idle;

    // Kept in the vector, so the connections stay open, saying nothing, while the real request is
    // made. Eight fewer than the workers, they leave some free to answer.
    for (int i = 0; i < StageServer::workerThreads - 8; ++i)
        idle.push_back (std::make_unique<LoopbackConnection> (port));

    LoopbackConnection trickling (port);
    trickling.send ("G");
    // The request stops after two characters and is never completed; it takes one more worker
    // besides the idle connections.
    trickling.send ("E");

    const auto started = std::chrono::steady_clock::now();
    const auto response = exchangeOverLoopback (port, page);
    const auto took = std::chrono::steady_clock::now() - started;

    EXPECT_EQ (httpStatusOf (response), 200);
    // An answer that had to wait for a worker held by a silent connection would come only after
    // that connection's timeout, so taking less than that shows none was waited for.
    EXPECT_LT (took, std::chrono::milliseconds (StageServer::requestTimeoutMs)) << "answered without waiting for the others to time out";
}

TEST (StageServer, TakesTheNextFreePortAndListensOnNothingOnceStopped)
{
    // A port in use, as another program may hold it.
    const auto blocker = ::socket (AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons (27900);
    address.sin_addr.s_addr = htonl (INADDR_ANY);
    // Bound on all interfaces and listening before the server starts, so that 27900 is taken on
    // whichever address the server asks for.
    ASSERT_EQ (bind (blocker, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
    ASSERT_EQ (listen (blocker, 1), 0);

    StageServer server;
    const auto port = server.start (27900);
    // One past the port in use, so 27901 itself has to be free for this test.
    EXPECT_EQ (port, 27901);
    EXPECT_TRUE (ListeningSockets::onPort (port));

    server.stop();
    EXPECT_FALSE (ListeningSockets::onPort (port)) << "the socket is closed";
    EXPECT_EQ (server.port(), 0);
    close (blocker);

    {
        // In a block of its own, so that the destructor runs before the check below; stop() is
        // never called on this one.
        StageServer freed;
        ASSERT_EQ (freed.start (27910), 27910);
    }

    EXPECT_FALSE (ListeningSockets::onPort (27910)) << "freeing the server stops it";
}

TEST_F (SharedStage, EventsCarryTheStateAtEachChangeAndEndWhenTheStageIsNoLongerShared)
{
    // Atomic because the server may call the functions below on threads of its own. They hold
    // these locals by reference and the fixture's server outlives them, so the stage is unshared
    // before the test ends.
    std::atomic<int> song { 1 }, transport { 1 };
    // Shares under the id SetUp used, so this stage takes the place of that one.
    server.share ("1", { [] { return std::string (R"("")"); }, [&song] { return "{\"song\":" + std::to_string (song.load()) + "}"; },
                         [&transport] { return "{\"at\":" + std::to_string (transport.load()) + "}"; } });

    LoopbackConnection events (port);
    ASSERT_TRUE (events.send ("GET /" + token + "/1/events HTTP/1.1\r\nHost: x\r\n\r\n"));
    std::string received;

    // Makes a condition for receiveUntil that looks through everything received so far. `received`
    // is never cleared, so each text waited for has to differ from those before it.
    const auto has = [&received] (const char* text) { return [&received, text] { return received.find (text) != std::string::npos; }; };
    // A new page gets the song and then the transport straight away, before anything has changed.
    EXPECT_TRUE (events.receiveUntil (received, has ("event: song\ndata: {\"song\":1}\n\nevent: transport\ndata: {\"at\":1}\n\n"))) << received;
    EXPECT_EQ (httpStatusOf (received), 200);
    EXPECT_NE (received.find ("Content-Type: text/event-stream"), std::string::npos);

    // The transport at a change, the song only when it changed.
    transport = 2;
    server.change ("1");
    EXPECT_TRUE (events.receiveUntil (received, has ("data: {\"at\":2}\n\n"))) << received;
    // The inner find gives the first song event and the outer one searches past it; finding none
    // shows the first change sent the transport alone.
    EXPECT_EQ (received.find ("event: song", received.find ("event: song") + 1), std::string::npos) << received;

    song = 2;
    transport = 3;
    server.change ("1");
    // Both values changed before the one call to change(), and both events follow, the song first.
    EXPECT_TRUE (events.receiveUntil (received, has ("event: song\ndata: {\"song\":2}\n\nevent: transport\ndata: {\"at\":3}\n\n"))) << received;

    // Unshared, the stream ends: the server closes the connection.
    server.unshare ("1");
    // The condition never holds, so the result is false in any case; it is `closed` below that
    // tells an ended stream from a silent one.
    EXPECT_FALSE (events.receiveUntil (received, [] { return false; })) << "the connection was closed";
    EXPECT_TRUE (events.closed);
}

TEST_F (SharedStage, ThirtyTwoPagesFollowAtOnceAndStoppingEndsEveryStream)
{
    std::vector<std::unique_ptr<LoopbackConnection>> pages;

    for (int i = 0; i < 32; ++i)
    {
        pages.push_back (std::make_unique<LoopbackConnection> (port));
        // The request is not read to its end, since an events stream stays open; each page is left
        // following while the next one connects.
        ASSERT_TRUE (pages.back()->send ("GET /" + token + "/1/events HTTP/1.1\r\nHost: x\r\n\r\n"));
    }

    for (auto& page : pages)
    {
        std::string received;
        EXPECT_TRUE (page->receiveUntil (received, [&received] { return received.find ("data: {\"playing\":true}\n\n") != std::string::npos; }));
    }

    // And a page's own request is still answered beside them.
    EXPECT_EQ (httpStatusOf (get ("/" + token + "/")), 200);

    // Called with all 32 streams open, so stopping must end them itself and not wait for the pages
    // to leave.
    server.stop();

    for (auto& page : pages)
    {
        std::string rest;
        // Reads past whatever was still on its way, so that the close itself is reached.
        page->receiveUntil (rest, [] { return false; });
        EXPECT_TRUE (page->closed) << "stopping ends the stream";
    }

    EXPECT_FALSE (ListeningSockets::onPort (port));
}
