#include "StageServer.h"

#include "CivetwebLibrary.h"
#include "ShareToken.h"

#include <cstring>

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
    if (context != nullptr)
        library->stop (context);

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
    const std::lock_guard guard (lock);
    shared.erase (token);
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
