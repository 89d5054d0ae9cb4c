#pragma once

/**
    Loads the text libraries (Pango and its FreeType back end, HarfBuzz, FriBidi, fontconfig)
    when text first needs one of them, rather than with the module, and keeps each loaded for
    the rest of the process.

    An instance whose window never opens, or whose window draws only text JUCE draws alone,
    pays for none of them. Their functions are called by name as usual: TextLibraries.cpp
    defines each one the engine uses, as a forwarder to the library's own, found when first
    called; the module does not link the libraries at all.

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
        pango,
        pangoft2,
        gobject,
        harfbuzz,
        fribidi,
        fontconfig
    };

    /** The library, loaded if it is not yet. A library that cannot be loaded ends the process
        with a message: the package depends on every one of them. */
    static void* get (Library library);

    /** A function of the library, by name; ends the process with a message if it lacks it. */
    static void* find (Library library, const char* name);
};
