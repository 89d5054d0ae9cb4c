/*
 * Loads civetweb at run time and fills the function pointers that the server calls through, then
 * initialises the library once all are found.
 */
#include "CivetwebLibrary.h"

#include <dlfcn.h>

namespace
{
#define TAMBERLIN_SHARE_LIBRARY(id, soname, package) constexpr const char* id##Soname = soname;
#include "ShareLibraryList.h"
#undef TAMBERLIN_SHARE_LIBRARY
} // namespace

CivetwebLibrary::CivetwebLibrary()
    : handle (dlopen (civetwebSoname, RTLD_NOW | RTLD_LOCAL))
{
    if (handle == nullptr)
    {
        const auto* why = dlerror();
        reason = why != nullptr ? why : "can't load " + std::string (civetwebSoname);
        return;
    }

    // Set before the lookups because find() only ever clears it; the first missing name clears it
    // and stays as the reason.
    complete = true;
    decltype (&::mg_init_library) initLibrary = nullptr;
    find (initLibrary, "mg_init_library");
    find (exitLibrary, "mg_exit_library");
    find (start, "mg_start");
    find (stop, "mg_stop");
    find (setRequestHandler, "mg_set_request_handler");
    find (requestInfo, "mg_get_request_info");
    find (serverPorts, "mg_get_server_ports");
    find (write, "mg_write");

    if (complete)
        initialised = initLibrary (MG_FEATURES_DEFAULT) != 0;
}

CivetwebLibrary::~CivetwebLibrary()
{
    // mg_exit_library lives in the library, so it must run before dlclose, and only after an
    // initialisation that succeeded.
    if (initialised)
        exitLibrary();

    if (handle != nullptr)
        dlclose (handle);
}

// Relies on `handle` being open already.
template <typename Function>
void CivetwebLibrary::find (Function& function, const char* name)
{
    function = reinterpret_cast<Function> (dlsym (handle, name));

    if (function == nullptr && complete)
    {
        complete = false;
        reason = std::string (civetwebSoname) + " lacks " + name;
    }
}
