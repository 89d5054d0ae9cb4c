#pragma once

#include <initializer_list>
#include <string>

/**
    Loads the text libraries (Pango and its FreeType back end, HarfBuzz, FriBidi, fontconfig)
    when text first needs one of them, rather than with the module, and keeps each loaded for
    the rest of the process.

    An instance whose window never opens, or whose window draws only text JUCE draws alone,
    pays for none of them. Their functions are called by name as usual: TextLibraries.cpp
    defines each one the engine uses (TextLibraryList.h) as a forwarder to the library's own,
    found when the library is loaded; the module does not link the libraries at all.

    A library that cannot be loaded, or lacks a function, is no error for the host: the part of
    the engine that needs it says it is not available (available() is false), the text is drawn
    as JUCE draws it alone, and the reason is printed once on the error stream and kept for the
    panel's notice. No forwarder is ever called for a library that is not available.

    Once loaded they are never unloaded, also after the host unloads the plug-in. GLib and
    GObject never leave a process, and the types Pango registers with them name strings and
    functions inside Pango: a host that unloaded Pango with the plug-in and loaded it again
    would crash in GObject's type lookup. fontconfig keeps tables that only FcFini frees, which a
    plug-in must not call while the host may use fontconfig too. Kept, each is loaded once per
    process, as GLib is, and shared with a host that uses it too.
*/
struct TextLibraries
{
    enum Library
    {
#define TAMBERLIN_TEXT_LIBRARY(id, soname, package) id,
#define TAMBERLIN_TEXT_FUNCTION(id, result, name, parameters, arguments)
#include "TextLibraryList.h"
#undef TAMBERLIN_TEXT_LIBRARY
#undef TAMBERLIN_TEXT_FUNCTION
    };

    /** Whether every library named is loaded with every function the engine calls in it,
        loading each the first time it is asked for. Thread-safe. */
    static bool available (std::initializer_list<Library> libraries);

    /** Every library, as the shaped layout needs them. */
    static bool allAvailable();

    /** Why a library could not be loaded, once one could not; empty until then. */
    static std::string failure();

    /** Makes the library load from another soname, before anything asked for it: how a test
        makes one that cannot be loaded. */
    static void useSonameForTesting (Library library, const char* soname);
};
