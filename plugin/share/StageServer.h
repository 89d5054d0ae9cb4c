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
    own, answering only GET requests under one address, whose unguessable part is a token
    (ShareToken). There, the page (StagePage), the list of the stages shared, and each stage's
    state, once or as a stream of server-sent events. Any other path, token or method gets 404
    or 405 and nothing else; no file is ever served, no request changes anything, and nothing is
    logged. Requests are bounded in size, connections in number (workerThreads at once, each a
    thread of civetweb's, the rest queued), and a request that does not arrive in time is
    dropped.

    Nothing listens until start(); stop() closes the socket, ends civetweb's threads and unloads
    it.
*/
class StageServer
{
public:
    /** What a shared stage answers with, each as JSON: its song (lyrics and looks, which change
        seldom), its transport (sent at each change() and every eventIntervalMs between), and
        the title the list of stages offers it by (a JSON string). Called on the server's
        threads. */
    struct Stage
    {
        std::function<std::string()> title, song, transport;
    };

    StageServer();
    ~StageServer();

    /** Listens on every IPv4 address at the first free port from `firstPort` on, trying
        portsToTry of them; the port, or 0 with failure() saying why. */
    int start (int firstPort);

    /** Stops listening and unloads civetweb; the stages and the token are kept for the next
        start(). */
    void stop();

    /** Stops listening, but keeps civetweb loaded until stop() or the destructor: for a thread
        that must not unload a library, as a module being unloaded may be waiting for it. */
    void stopListening();

    /** The port listened on; 0 when not listening. */
    int port() const noexcept { return listeningPort; }

    /** Why the last start() failed; empty after one that did not. */
    const std::string& failure() const noexcept { return reason; }

    /** The address's secret part, in place of the one before: what was reached through that is
        gone, and its event streams end. Any thread. */
    void setToken (const std::string& token);

    /** Serves `stage` as `id` (letters and digits), in place of what was shared as `id`. Any
        thread. */
    void share (const std::string& id, Stage stage);

    /** Serves nothing more as `id`. Any thread; a request being answered finishes, and the
        stage's event streams end. */
    void unshare (const std::string& id);

    /** Sends the stage's state to its event streams now. Any thread but the audio thread. */
    void change (const std::string& id);

    /** Pages that can follow at once: each event stream holds one of civetweb's workers, and a
        few are kept for the pages' own requests. */
    static constexpr int workerThreads = 48, mostStreams = workerThreads - 8;

    static constexpr int portsToTry = 20, largestRequest = 8192, requestTimeoutMs = 5000, eventIntervalMs = 250;

private:
    static int handleRequest (mg_connection* connection, void* server);
    int answer (mg_connection* connection);
    int stream (mg_connection* connection, const std::string& token, const std::string& id);
    static std::string listOfStages (std::map<std::string, Stage> shown);
    bool isServing (const std::string& token, const std::string& id) const;
    void respond (mg_connection* connection, int status, const char* reasonPhrase, const char* contentType, const std::string& body,
                  const char* extraHeaders = "");

    std::unique_ptr<CivetwebLibrary> library;
    mg_context* context = nullptr;
    int listeningPort = 0;
    std::string reason;

    mutable std::mutex lock;
    std::condition_variable changed;
    std::string currentToken;
    std::map<std::string, Stage> stages;
    std::map<std::string, unsigned long long> generations;
    int streams = 0;
    bool stopping = false;

    StageServer (const StageServer&) = delete;
    StageServer& operator= (const StageServer&) = delete;
};
