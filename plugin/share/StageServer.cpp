#include "StageServer.h"

#include "CivetwebLibrary.h"
#include "ShareToken.h"

#include <chrono>

namespace
{
int quietly (const mg_connection*, const char*)
{
    return 1;
}
} // namespace

StageServer::StageServer() = default;

StageServer::~StageServer()
{
    stop();
}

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

    mg_callbacks callbacks {};
    callbacks.log_message = quietly;
    callbacks.log_access = quietly;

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
    {
        const std::lock_guard guard (lock);
        stopping = true;
    }

    changed.notify_all();

    if (context != nullptr)
        library->stop (context);

    {
        const std::lock_guard guard (lock);
        stopping = false;
    }

    context = nullptr;
    listeningPort = 0;
    library.reset();
}

void StageServer::share (const std::string& token, Content content)
{
    const std::lock_guard guard (lock);
    shared[token] = std::move (content);
}

void StageServer::unshare (const std::string& token)
{
    {
        const std::lock_guard guard (lock);
        shared.erase (token);
        generations.erase (token);
    }

    changed.notify_all();
}

void StageServer::change (const std::string& token)
{
    {
        const std::lock_guard guard (lock);
        ++generations[token];
    }

    changed.notify_all();
}

int StageServer::handleRequest (mg_connection* connection, void* server)
{
    return static_cast<StageServer*> (server)->answer (connection);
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

    // "/TOKEN/" is the page, "/TOKEN/state" its state.
    const auto addressed = path.size() > 1 + ShareToken::length && path[0] == '/';
    const auto token = addressed ? path.substr (1, ShareToken::length) : std::string();
    const auto rest = addressed ? path.substr (1 + ShareToken::length) : std::string();
    Content content;

    if (ShareToken::isWellFormed (token) && rest == "/events")
        return stream (connection, token);

    if (ShareToken::isWellFormed (token) && (rest == "/" || rest == "/state"))
    {
        const std::lock_guard guard (lock);

        if (const auto found = shared.find (token); found != shared.end())
            content = found->second;
    }

    const auto& source = rest == "/" ? content.page : content.state;

    if (! source)
    {
        respond (connection, 404, "Not Found", "text/plain", "");
        return 404;
    }

    if (rest == "/")
        respond (connection, 200, "OK", "text/html; charset=utf-8", source());
    else
        respond (connection, 200, "OK", "application/json", source());

    return 200;
}

int StageServer::stream (mg_connection* connection, const std::string& token)
{
    std::unique_lock guard (lock);
    const auto found = shared.find (token);

    if (found == shared.end() || ! found->second.state || streams >= mostStreams)
    {
        const auto status = found == shared.end() || ! found->second.state ? 404 : 503;
        guard.unlock();
        respond (connection, status, status == 404 ? "Not Found" : "Service Unavailable", "text/plain", "");
        return status;
    }

    const auto state = found->second.state;
    ++streams;
    guard.unlock();

    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
                             "X-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n";
    auto open = library->write (connection, head.data(), head.size()) > 0;

    while (open)
    {
        // Sent as one line: the state is JSON, which has no line breaks of its own to split.
        const auto event = "data: " + state() + "\n\n";
        open = library->write (connection, event.data(), event.size()) > 0;

        guard.lock();
        const auto generationNow = [this, &token] {
            const auto at = generations.find (token);
            return at != generations.end() ? at->second : 0ull;
        };
        const auto generation = generationNow();
        changed.wait_for (guard, std::chrono::milliseconds (eventIntervalMs),
                          [&] { return stopping || shared.count (token) == 0 || generationNow() != generation; });
        open = open && ! stopping && shared.count (token) != 0;
        guard.unlock();
    }

    guard.lock();
    --streams;
    return 200;
}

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
