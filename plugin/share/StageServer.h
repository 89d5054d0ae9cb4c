#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class CivetwebLibrary;
struct mg_connection;
struct mg_context;

/**
    The HTTP server that puts shared stages on phones and tablets: civetweb, on threads of its
    own, answering only GET requests for the addresses of the stages shared, each under a token
    (ShareToken). Any other path, token or method gets 404 or 405 and nothing else; no file is
    ever served and nothing is logged. Requests are bounded in size, connections in number
    (workerThreads at once, each a thread of civetweb's, the rest queued), and a request that
    does not arrive in time is dropped.

    Nothing listens until start(); stop() closes the socket, ends civetweb's threads and unloads
    it.
*/
class StageServer
{
public:
    /** What a shared stage answers with: its page, and its state as the page reads it, once
        at "state" and as a stream of server-sent events at "events", sent at each change()
        and every eventIntervalMs between. */
    struct Content
    {
        std::function<std::string()> page, state;
    };

    StageServer();
    ~StageServer();

    /** Listens on every IPv4 address at the first free port from `firstPort` on, trying
        portsToTry of them; the port, or 0 with failure() saying why. */
    int start (int firstPort);

    /** Stops listening; the shared stages are kept for the next start(). */
    void stop();

    /** The port listened on; 0 when not listening. */
    int port() const noexcept { return listeningPort; }

    /** Why the last start() failed; empty after one that did not. */
    const std::string& failure() const noexcept { return reason; }

    /** Serves `content` under `token`, in place of what was shared under it. Any thread. */
    void share (const std::string& token, Content content);

    /** Serves nothing more under `token`. Any thread; a request being answered finishes, and
        the token's event streams end. */
    void unshare (const std::string& token);

    /** Sends the state shared under `token` to its event streams now. Any thread but the
        audio thread. */
    void change (const std::string& token);

    /** Pages that can follow at once: each event stream holds one of civetweb's workers, and a
        few are kept for the pages' own requests. */
    static constexpr int workerThreads = 48, mostStreams = workerThreads - 8;

    static constexpr int portsToTry = 20, largestRequest = 8192, requestTimeoutMs = 5000, eventIntervalMs = 250;

private:
    static int handleRequest (mg_connection* connection, void* server);
    int answer (mg_connection* connection);
    int stream (mg_connection* connection, const std::string& token);
    void respond (mg_connection* connection, int status, const char* reasonPhrase, const char* contentType, const std::string& body,
                  const char* extraHeaders = "");

    std::unique_ptr<CivetwebLibrary> library;
    mg_context* context = nullptr;
    int listeningPort = 0;
    std::string reason;

    std::mutex lock;
    std::condition_variable changed;
    std::map<std::string, Content> shared;
    std::map<std::string, unsigned long long> generations;
    int streams = 0;
    bool stopping = false;

    StageServer (const StageServer&) = delete;
    StageServer& operator= (const StageServer&) = delete;
};
