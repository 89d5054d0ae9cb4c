/*
 * Serves shared stages over HTTP: the page, a list of stages, a stage's state, and a stream of its
 * events. civetweb's worker threads enter through handleRequest and answer(), while other callers
 * share stages, change the token or report changes. The lock guards the token, the stages, their
 * generation counters, the stream count and the stopping flag; `changed` wakes waiting streams
 * when one of these matters to them. Stage callbacks and network writes run with the lock
 * released.
 */
#include "StageServer.h"

#include "CivetwebLibrary.h"
#include "ShareToken.h"
#include "StagePage.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace
{
// A non-zero return tells civetweb that the message is handled, so it logs nothing itself.
int quietly (const mg_connection*, const char*)
{
    return 1;
}

// One to 16 letters or digits. The character is taken as unsigned because isalnum is undefined for
// negative values.
bool isStageId (const std::string& text)
{
    return ! text.empty() && text.size() <= 16 && std::all_of (text.begin(), text.end(), [] (unsigned char c) { return std::isalnum (c) != 0; });
}

/** A path's parts between slashes, with whether it ended in one. */
struct PathParts
{
    std::vector<std::string> parts;
    bool trailingSlash = false;
};

// Skips the first character, taken to be the leading slash. "/T/ID/state" gives T, ID and state;
// "/T/" gives T with trailingSlash set, its empty last part removed; "/" gives no parts.
PathParts split (const std::string& path)
{
    PathParts split;

    for (size_t start = 1; start <= path.size();)
    {
        const auto end = std::min (path.find ('/', start), path.size());
        split.parts.push_back (path.substr (start, end - start));
        start = end + 1;
    }

    split.trailingSlash = ! split.parts.empty() && split.parts.back().empty();

    if (split.trailingSlash)
        split.parts.pop_back();

    return split;
}
} // namespace

StageServer::StageServer() = default;

StageServer::~StageServer()
{
    stop();
}

// Returns the port it listens on, or 0 with the reason kept. A server already running is stopped
// first, so the port can differ from before.
int StageServer::start (int firstPort)
{
    stop();
    reason.clear();
    library = std::make_unique<CivetwebLibrary>();

    if (! library->available())
    {
        reason = library->failure();
        library.reset();
        return 0;
    }

    // Errors go to a callback that drops them. Access is left without one: with no access log
    // file either, civetweb then skips its access log altogether, which would otherwise format
    // each request's time with the process-wide localtime() from every worker at once.
    mg_callbacks callbacks {};
    callbacks.log_message = quietly;

    const auto threads = std::to_string (workerThreads), size = std::to_string (largestRequest), timeout = std::to_string (requestTimeoutMs);

    for (int port = firstPort; port < firstPort + portsToTry && context == nullptr; ++port)
    {
        const auto ports = std::to_string (port);

        // No document root: civetweb serves no file, only what the handler answers.
        const char* options[] = { "listening_ports", ports.c_str(), "num_threads", threads.c_str(), "max_request_size", size.c_str(),
                                  "request_timeout_ms", timeout.c_str(), "enable_keep_alive", "no", "enable_directory_listing", "no",
                                  nullptr };

        context = library->start (&callbacks, this, options);

        if (context != nullptr)
            listeningPort = port;
    }

    if (context == nullptr)
    {
        reason = "no port from " + std::to_string (firstPort) + " to " + std::to_string (firstPort + portsToTry - 1) + " is free";
        library.reset();
        return 0;
    }

    library->setRequestHandler (context, "/", handleRequest, this);
    return listeningPort;
}

void StageServer::stop()
{
    // The context is stopped through the library's own function, so the library must stay loaded
    // until this returns.
    stopListening();
    library.reset();
}

void StageServer::stopListening()
{
    {
        const std::lock_guard guard (lock);
        // Tells open streams to end. mg_stop waits for the worker threads, and a stream otherwise
        // keeps its worker for as long as its client stays connected.
        stopping = true;
    }

    changed.notify_all();

    // Called without the lock, which the streams need in order to wake and finish.
    if (context != nullptr)
        library->stop (context);

    {
        const std::lock_guard guard (lock);
        // Lowered only once the workers are gone, so that streams of a later start() are not ended
        // at once.
        stopping = false;
    }

    context = nullptr;
    listeningPort = 0;
}

void StageServer::setToken (const std::string& token)
{
    {
        const std::lock_guard guard (lock);
        currentToken = token;
    }

    // Streams opened under the old token wake, find that isServing() no longer holds, and end.
    changed.notify_all();
}

void StageServer::share (const std::string& id, Stage stage)
{
    const std::lock_guard guard (lock);
    stages[id] = std::move (stage);
}

void StageServer::unshare (const std::string& id)
{
    {
        const std::lock_guard guard (lock);
        stages.erase (id);
        generations.erase (id);
    }

    changed.notify_all();
}

void StageServer::change (const std::string& id)
{
    {
        const std::lock_guard guard (lock);
        // A counter rather than a flag, so several streams of one stage can each notice the same
        // change. The first change takes a missing entry from 0 to 1.
        ++generations[id];
    }

    changed.notify_all();
}

int StageServer::handleRequest (mg_connection* connection, void* server)
{
    return static_cast<StageServer*> (server)->answer (connection);
}

// Call with the lock held. An empty id checks the token alone. The form is tested too, so while
// the current token is empty no request matches it.
bool StageServer::isServing (const std::string& token, const std::string& id) const
{
    return ShareToken::isWellFormed (token) && token == currentToken && (id.empty() || stages.count (id) != 0);
}

int StageServer::answer (mg_connection* connection)
{
    const auto* info = library->requestInfo (connection);
    const std::string method = info != nullptr && info->request_method != nullptr ? info->request_method : "";
    const std::string path = info != nullptr && info->local_uri != nullptr ? info->local_uri : "";

    if (method != "GET")
    {
        respond (connection, 405, "Method Not Allowed", "text/plain", "", "Allow: GET\r\n");
        return 405;
    }

    // "/TOKEN/" is the page, "/TOKEN/stages" the stages shared, "/TOKEN/ID/state" and
    // "/TOKEN/ID/events" a stage's state.
    const auto [parts, trailingSlash] = split (path);
    const auto token = parts.empty() ? std::string() : parts[0];
    // Stays empty unless the path has three parts with a well-formed id in the middle; the
    // branches below take empty as no stage.
    const auto id = parts.size() == 3 && isStageId (parts[1]) ? parts[1] : std::string();

    // Must come before the lock is taken here, since stream() takes it itself.
    if (parts.size() == 3 && parts[2] == "events" && ! id.empty() && ! trailingSlash)
        return stream (connection, token, id);

    std::unique_lock guard (lock);
    std::string body;
    const char* contentType = "application/json";

    if (parts.size() == 1 && trailingSlash && isServing (token, {}))
    {
        body = StagePage::html();
        contentType = "text/html; charset=utf-8";
    }
    else if (parts.size() == 2 && parts[1] == "stages" && ! trailingSlash && isServing (token, {}))
    {
        // Copied so that the stages' callbacks run after the lock is released; a slow one then
        // holds up no other request.
        auto shown = stages;
        guard.unlock();
        body = listOfStages (std::move (shown));
    }
    else if (parts.size() == 3 && parts[2] == "state" && ! id.empty() && ! trailingSlash && isServing (token, id))
    {
        const auto stage = stages.at (id);
        guard.unlock();
        body = "{\"song\":" + stage.song() + ",\"transport\":" + stage.transport() + "}";
    }

    // The page branch and unmatched paths still hold the lock here; it is let go before anything
    // is written to the network.
    if (guard.owns_lock())
        guard.unlock();

    // An empty body means that no branch matched, so a wrong token, an unknown stage and an
    // unknown path all get the same 404.
    if (body.empty())
    {
        respond (connection, 404, "Not Found", "text/plain", "");
        return 404;
    }

    // The page runs only its own script and reaches only this server; it names no other
    // address that could learn its own.
    respond (connection, 200, "OK", contentType, body,
             "Content-Security-Policy: default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; connect-src 'self'\r\n"
             "Referrer-Policy: no-referrer\r\n");
    return 200;
}

// Titles are inserted unquoted, so title() must return a complete JSON value. A list longer than
// its opening bracket already has an entry and needs a comma first.
std::string StageServer::listOfStages (std::map<std::string, Stage> shown)
{
    std::string list = "[";

    for (const auto& [id, stage] : shown)
        list += (list.size() > 1 ? ",{\"id\":\"" : "{\"id\":\"") + id + "\",\"title\":" + stage.title() + "}";

    return list + "]";
}

int StageServer::stream (mg_connection* connection, const std::string& token, const std::string& id)
{
    std::unique_lock guard (lock);

    // Each stream occupies a worker thread until it ends, so their number is capped to leave
    // workers for other requests.
    if (! isServing (token, id) || streams >= mostStreams)
    {
        const auto status = isServing (token, id) ? 503 : 404;
        guard.unlock();
        respond (connection, status, status == 404 ? "Not Found" : "Service Unavailable", "text/plain", "");
        return status;
    }

    // The copy keeps the callbacks usable after unshare() erases the entry. The count rises under
    // the same lock as the check, so two requests cannot both take the last place.
    const auto stage = stages.at (id);
    ++streams;
    guard.unlock();

    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
                             "X-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n";
    auto open = library->write (connection, head.data(), head.size()) > 0;
    std::string songSent;

    while (open)
    {
        // Each sent as one line: JSON has no line breaks of its own to split. The song only when
        // it changed, the transport every time.
        std::string events;

        if (auto song = stage.song(); song != songSent)
        {
            events = "event: song\ndata: " + song + "\n\n";
            songSent = std::move (song);
        }

        events += "event: transport\ndata: " + stage.transport() + "\n\n";
        open = library->write (connection, events.data(), events.size()) > 0;

        guard.lock();
        // Uses find rather than operator[], which would insert an entry for a stage that has never
        // changed.
        const auto generationNow = [this, &id] {
            const auto at = generations.find (id);
            return at != generations.end() ? at->second : 0ull;
        };
        const auto generation = generationNow();
        // Every stream is woken by any notification, so the condition lets through only a stop, an
        // end of sharing or a change to this stage. Without one, the wait ends after
        // eventIntervalMs and the transport is sent again.
        changed.wait_for (guard, std::chrono::milliseconds (eventIntervalMs),
                          [&] { return stopping || ! isServing (token, id) || generationNow() != generation; });
        open = open && ! stopping && isServing (token, id);
        guard.unlock();
    }

    // The loop is always left with the lock released, also when the head could not be written, so
    // it is taken again for the count.
    guard.lock();
    --streams;
    return 200;
}

// Each line in extraHeaders must end with its own line break, because the blank line that ends the
// head follows directly.
void StageServer::respond (mg_connection* connection, int status, const char* reasonPhrase, const char* contentType, const std::string& body,
                           const char* extraHeaders)
{
    const auto head = "HTTP/1.1 " + std::to_string (status) + " " + reasonPhrase + "\r\nContent-Type: " + contentType
                      + "\r\nContent-Length: " + std::to_string (body.size())
                      + "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\n" + extraHeaders + "\r\n";
    library->write (connection, head.data(), head.size());

    if (! body.empty())
        library->write (connection, body.data(), body.size());
}
