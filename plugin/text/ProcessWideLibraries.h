#pragma once

/**
    Keeps the text libraries that hold state for the whole process loaded once the plug-in uses
    them, also after the host unloads the plug-in.

    GLib and GObject never leave a process, and the types Pango registers with them name strings
    and functions inside Pango: a host that unloaded Pango with the plug-in and loaded it again
    would crash in GObject's type lookup. fontconfig keeps tables that only FcFini frees, which a
    plug-in must not call while the host may use fontconfig too. Kept, each is loaded once per
    process, as GLib is; what they link (HarfBuzz, FriBidi, FreeType) stays with them.
*/
struct ProcessWideLibraries
{
    /** Keeps fontconfig loaded; true when it is. */
    static bool keepFontconfig();

    /** Keeps Pango and its FreeType back end loaded; call before Pango's first use. True when
        both are kept. */
    static bool keepPango();
};
