#pragma once

#include <civetweb.h>

#include <string>

/**
    civetweb, an HTTP server made for embedding, loaded when sharing starts rather than with the
    module, and closed when it stops: an instance that never shares costs nothing of it, and
    nothing of it outlives the module. It needs only the C library and frees all it holds in
    mg_exit_library, which the destructor calls before the library is closed.

    Every function the server calls is found when the library loads; when the library or a
    function is missing, available() is false and no function may be called.
*/
class CivetwebLibrary
{
public:
    CivetwebLibrary();
    ~CivetwebLibrary();

    /** Whether the library is loaded, with every function below. */
    bool available() const noexcept { return complete; }

    /** Why it is not available; empty when it is. */
    const std::string& failure() const noexcept { return reason; }

    decltype (&::mg_start) start = nullptr;
    decltype (&::mg_stop) stop = nullptr;
    decltype (&::mg_set_request_handler) setRequestHandler = nullptr;
    decltype (&::mg_get_request_info) requestInfo = nullptr;
    decltype (&::mg_get_server_ports) serverPorts = nullptr;
    decltype (&::mg_write) write = nullptr;

private:
    template <typename Function>
    void find (Function& function, const char* name);

    void* handle = nullptr;
    bool complete = false, initialised = false;
    decltype (&::mg_exit_library) exitLibrary = nullptr;
    std::string reason;

    CivetwebLibrary (const CivetwebLibrary&) = delete;
    CivetwebLibrary& operator= (const CivetwebLibrary&) = delete;
};
