#include "ProcessWideLibraries.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangoft2.h>

namespace
{
/** Marks the loaded library that holds `symbol` as never to be unloaded. The library is found
    by address rather than by name, so that it is the very copy the plug-in was linked to. */
bool keepLibraryOf (const void* symbol)
{
    Dl_info info {};

    if (dladdr (symbol, &info) == 0 || info.dli_fname == nullptr)
        return false;

    return dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}
} // namespace

bool ProcessWideLibraries::keepFontconfig()
{
    static const bool kept = keepLibraryOf (reinterpret_cast<const void*> (&FcInitLoadConfigAndFonts));
    return kept;
}

bool ProcessWideLibraries::keepPango()
{
    static const bool kept = keepLibraryOf (reinterpret_cast<const void*> (&pango_ft2_font_map_new))
                             && keepLibraryOf (reinterpret_cast<const void*> (&pango_layout_new));
    return kept;
}
