/*
 * Lets the module call six shared libraries by their ordinary names without linking them. A call
 * enters a forwarder, whose static initialiser asks find() for the real function; find() gets the
 * library's handle from get(), which opens the library on first need and publishes the handle in a
 * table shared by all threads. Later calls to the same function go straight through the pointer
 * the forwarder kept, and touch neither the table nor the loader. A library or function that
 * cannot be had ends the process, so neither the forwarders nor their callers have a lookup error
 * to handle.
 */
#include "TextLibraries.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <hb.h>
#include <pango/pangofc-fontmap.h>
#include <pango/pangoft2.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace
{
/** The sonames Debian 12's packages install, which the package depends on. */
constexpr std::array<const char*, 6> sonames { "libpango-1.0.so.0", "libpangoft2-1.0.so.0", "libgobject-2.0.so.0",
                                               "libharfbuzz.so.0", "libfribidi.so.0", "libfontconfig.so.1" };

// One slot per Library value, null until that library is opened. The enumerator is the index here
// and in sonames alike: fontconfig, the sixth, is slot 5 in both. Reordering the enum without
// reordering sonames would open the wrong library for a name. The slots are atomic because several
// threads may ask for the same library first, and get() takes no lock.
std::array<std::atomic<void*>, sonames.size()> handles {};

// Being [[noreturn]], this lets get() and find() go on after their null checks as if the pointer
// were valid, with no error value to pass up. `what` is either the loader's own message or the
// bare name of a function that was not found.
[[noreturn]] void fail (const char* what)
{
    // The message goes to stderr, which is not fully buffered, because abort() runs no exit
    // handlers and need not flush streams.
    std::fprintf (stderr, "Tamberlin cannot draw text: %s\n", what);
    std::abort();
}
} // namespace

// Works without a lock: a thread that finds the slot null opens the library itself. If two threads
// do so at once, dlopen() gives both the same handle, since the library is already in the process
// for the second, so it does not matter which of them stores last.
void* TextLibraries::get (Library library)
{
    // The value is not range-checked, so it must be one of the enumerators; a number cast to
    // Library from elsewhere could index past the end of both arrays.
    auto& handle = handles[(size_t) library];

    // Acquire pairs with the release store below: a thread that sees the handle also sees
    // everything the opening thread did before publishing it. This is the usual way through once a
    // library is open.
    if (auto* loaded = handle.load (std::memory_order_acquire))
        return loaded;

    // Never closed: see the class's notes. Loading twice from two threads only counts twice.
    auto* loaded = dlopen (sonames[(size_t) library], RTLD_NOW | RTLD_LOCAL);

    // RTLD_NOW resolves the library's own references during the open, so an unmet one is reported
    // here and not in the middle of a later call. RTLD_LOCAL keeps its symbols from satisfying the
    // references of libraries loaded afterwards. dlerror() describes the latest failure, so no
    // other loader call may come between the dlopen() and the check.
    if (loaded == nullptr)
        fail (dlerror());

    // Stored only after the null check, so a slot that is not null holds a handle that dlsym() can
    // use.
    handle.store (loaded, std::memory_order_release);
    return loaded;
}

// Opens the library through get() if need be, so a forwarder does not have to care about the order
// in which libraries are first used. It keeps no table of its own: each call searches again, and
// it is the forwarder's static pointer that makes the search happen once per function.
void* TextLibraries::find (Library library, const char* name)
{
    // The search starts from the library's handle and covers that library and its dependencies.
    // The handle matters because the forwarders are extern "C" functions with the very names
    // sought here: a search of the global scope could find the forwarder itself, which would then
    // call itself without end.
    auto* function = dlsym (get (library), name);

    // Null can be taken as "not found" because the names looked up are functions, which have no
    // null address. The check comes at a function's first call, not when its library is opened: a
    // HarfBuzz without hb_font_get_glyph_shape would load, and the process would end only when a
    // glyph's shape is first asked for.
    if (function == nullptr)
        fail (name);

    // Returned untyped; the forwarder casts it to the type of the function declared in the
    // library's header, a conversion POSIX requires to work for dlsym() results.
    return function;
}

// The functions the text engine calls, each forwarded to the library's own, which is looked up
// once, on the first call. The compiler checks each signature against the library's header.
#define TAMBERLIN_FORWARD(library, result, name, parameters, arguments)                                                    \
    extern "C" result name parameters                                                                                      \
    {                                                                                                                      \
        static const auto real = reinterpret_cast<decltype (&name)> (TextLibraries::find (TextLibraries::library, #name)); \
        return real arguments;                                                                                             \
    }

// Each entry gives the Library enumerator, the result type, the name, the parameters and the
// arguments to pass on; the last two are in parentheses so that their commas do not split them
// into more macro arguments. This first one becomes a function that finds "FcCharSetAddChar" in
// fontconfig, keeps the pointer in a static, whose initialisation C++ makes thread-safe, and
// returns real (fcs, ucs4). Void functions fit too, as C++ lets them return a void expression. A
// further library function needs an entry before the engine can call it. Naming the wrong one of
// the six libraries still compiles, so check that by hand.
TAMBERLIN_FORWARD (fontconfig, FcBool, FcCharSetAddChar, (FcCharSet * fcs, FcChar32 ucs4), (fcs, ucs4))
TAMBERLIN_FORWARD (fontconfig, FcCharSet*, FcCharSetCopy, (FcCharSet * src), (src))
TAMBERLIN_FORWARD (fontconfig, FcCharSet*, FcCharSetCreate, (), ())
TAMBERLIN_FORWARD (fontconfig, void, FcCharSetDestroy, (FcCharSet * fcs), (fcs))
TAMBERLIN_FORWARD (fontconfig, FcBool, FcCharSetHasChar, (const FcCharSet* fcs, FcChar32 ucs4), (fcs, ucs4))
TAMBERLIN_FORWARD (fontconfig, FcBool, FcCharSetMerge, (FcCharSet * a, const FcCharSet* b, FcBool* changed), (a, b, changed))
TAMBERLIN_FORWARD (fontconfig, void, FcConfigDestroy, (FcConfig * config), (config))
TAMBERLIN_FORWARD (fontconfig, FcBool, FcConfigSubstitute, (FcConfig * config, FcPattern* p, FcMatchKind kind), (config, p, kind))
TAMBERLIN_FORWARD (fontconfig, void, FcDefaultSubstitute, (FcPattern * pattern), (pattern))
TAMBERLIN_FORWARD (fontconfig, FcFontSet*, FcFontList, (FcConfig * config, FcPattern* p, FcObjectSet* os), (config, p, os))
TAMBERLIN_FORWARD (fontconfig, void, FcFontSetDestroy, (FcFontSet * s), (s))
TAMBERLIN_FORWARD (fontconfig, FcFontSet*, FcFontSort, (FcConfig * config, FcPattern* p, FcBool trim, FcCharSet** csp, FcResult* result), (config, p, trim, csp, result))
TAMBERLIN_FORWARD (fontconfig, FcConfig*, FcInitLoadConfigAndFonts, (), ())
TAMBERLIN_FORWARD (fontconfig, FcBool, FcObjectSetAdd, (FcObjectSet * os, const char* object), (os, object))
TAMBERLIN_FORWARD (fontconfig, FcObjectSet*, FcObjectSetCreate, (), ())
TAMBERLIN_FORWARD (fontconfig, void, FcObjectSetDestroy, (FcObjectSet * os), (os))
TAMBERLIN_FORWARD (fontconfig, FcBool, FcPatternAddBool, (FcPattern * p, const char* object, FcBool b), (p, object, b))
TAMBERLIN_FORWARD (fontconfig, FcBool, FcPatternAddCharSet, (FcPattern * p, const char* object, const FcCharSet* c), (p, object, c))
TAMBERLIN_FORWARD (fontconfig, FcBool, FcPatternAddInteger, (FcPattern * p, const char* object, int i), (p, object, i))
TAMBERLIN_FORWARD (fontconfig, FcBool, FcPatternAddString, (FcPattern * p, const char* object, const FcChar8* s), (p, object, s))
TAMBERLIN_FORWARD (fontconfig, FcPattern*, FcPatternCreate, (), ())
TAMBERLIN_FORWARD (fontconfig, void, FcPatternDestroy, (FcPattern * p), (p))
TAMBERLIN_FORWARD (fontconfig, FcResult, FcPatternGetBool, (const FcPattern* p, const char* object, int n, FcBool* b), (p, object, n, b))
TAMBERLIN_FORWARD (fontconfig, FcResult, FcPatternGetCharSet, (const FcPattern* p, const char* object, int n, FcCharSet** c), (p, object, n, c))
TAMBERLIN_FORWARD (fontconfig, FcResult, FcPatternGetInteger, (const FcPattern* p, const char* object, int n, int* i), (p, object, n, i))
TAMBERLIN_FORWARD (fontconfig, FcResult, FcPatternGetString, (const FcPattern* p, const char* object, int n, FcChar8** s), (p, object, n, s))
TAMBERLIN_FORWARD (fribidi, FriBidiCharType, fribidi_get_bidi_type, (FriBidiChar ch), (ch))
TAMBERLIN_FORWARD (gobject, void, g_object_unref, (gpointer object), (object))
TAMBERLIN_FORWARD (harfbuzz, hb_blob_t*, hb_blob_create_from_file_or_fail, (const char* file_name), (file_name))
TAMBERLIN_FORWARD (harfbuzz, void, hb_blob_destroy, (hb_blob_t * blob), (blob))
TAMBERLIN_FORWARD (harfbuzz, hb_draw_funcs_t*, hb_draw_funcs_create, (), ())
TAMBERLIN_FORWARD (harfbuzz, void, hb_draw_funcs_destroy, (hb_draw_funcs_t * dfuncs), (dfuncs))
TAMBERLIN_FORWARD (harfbuzz, void, hb_draw_funcs_make_immutable, (hb_draw_funcs_t * dfuncs), (dfuncs))
TAMBERLIN_FORWARD (harfbuzz, void, hb_draw_funcs_set_close_path_func, (hb_draw_funcs_t * dfuncs, hb_draw_close_path_func_t func, void* user_data, hb_destroy_func_t destroy), (dfuncs, func, user_data, destroy))
TAMBERLIN_FORWARD (harfbuzz, void, hb_draw_funcs_set_cubic_to_func, (hb_draw_funcs_t * dfuncs, hb_draw_cubic_to_func_t func, void* user_data, hb_destroy_func_t destroy), (dfuncs, func, user_data, destroy))
TAMBERLIN_FORWARD (harfbuzz, void, hb_draw_funcs_set_line_to_func, (hb_draw_funcs_t * dfuncs, hb_draw_line_to_func_t func, void* user_data, hb_destroy_func_t destroy), (dfuncs, func, user_data, destroy))
TAMBERLIN_FORWARD (harfbuzz, void, hb_draw_funcs_set_move_to_func, (hb_draw_funcs_t * dfuncs, hb_draw_move_to_func_t func, void* user_data, hb_destroy_func_t destroy), (dfuncs, func, user_data, destroy))
TAMBERLIN_FORWARD (harfbuzz, void, hb_draw_funcs_set_quadratic_to_func, (hb_draw_funcs_t * dfuncs, hb_draw_quadratic_to_func_t func, void* user_data, hb_destroy_func_t destroy), (dfuncs, func, user_data, destroy))
TAMBERLIN_FORWARD (harfbuzz, hb_face_t*, hb_face_create, (hb_blob_t * blob, unsigned int index), (blob, index))
TAMBERLIN_FORWARD (harfbuzz, void, hb_face_destroy, (hb_face_t * face), (face))
TAMBERLIN_FORWARD (harfbuzz, unsigned int, hb_face_get_upem, (const hb_face_t* face), (face))
TAMBERLIN_FORWARD (harfbuzz, hb_font_t*, hb_font_create, (hb_face_t * face), (face))
TAMBERLIN_FORWARD (harfbuzz, void, hb_font_destroy, (hb_font_t * font), (font))
TAMBERLIN_FORWARD (harfbuzz, hb_position_t, hb_font_get_glyph_h_advance, (hb_font_t * font, hb_codepoint_t glyph), (font, glyph))
TAMBERLIN_FORWARD (harfbuzz, void, hb_font_get_glyph_shape, (hb_font_t * font, hb_codepoint_t glyph, hb_draw_funcs_t* dfuncs, void* draw_data), (font, glyph, dfuncs, draw_data))
TAMBERLIN_FORWARD (harfbuzz, hb_bool_t, hb_font_get_nominal_glyph, (hb_font_t * font, hb_codepoint_t unicode, hb_codepoint_t* glyph), (font, unicode, glyph))
TAMBERLIN_FORWARD (harfbuzz, hb_tag_t, hb_script_to_iso15924_tag, (hb_script_t script), (script))
TAMBERLIN_FORWARD (harfbuzz, void, hb_tag_to_string, (hb_tag_t tag, char* buf), (tag, buf))
TAMBERLIN_FORWARD (harfbuzz, hb_unicode_funcs_t*, hb_unicode_funcs_get_default, (), ())
TAMBERLIN_FORWARD (harfbuzz, hb_script_t, hb_unicode_script, (hb_unicode_funcs_t * ufuncs, hb_codepoint_t unicode), (ufuncs, unicode))
TAMBERLIN_FORWARD (pango, void, pango_context_set_round_glyph_positions, (PangoContext * context, gboolean round_positions), (context, round_positions))
TAMBERLIN_FORWARD (pango, void, pango_font_description_free, (PangoFontDescription * desc), (desc))
TAMBERLIN_FORWARD (pango, PangoFontDescription*, pango_font_description_new, (), ())
TAMBERLIN_FORWARD (pango, void, pango_font_description_set_absolute_size, (PangoFontDescription * desc, double size), (desc, size))
TAMBERLIN_FORWARD (pango, void, pango_font_description_set_family, (PangoFontDescription * desc, const char* family), (desc, family))
TAMBERLIN_FORWARD (pango, void, pango_font_description_set_weight, (PangoFontDescription * desc, PangoWeight weight), (desc, weight))
TAMBERLIN_FORWARD (pango, hb_font_t*, pango_font_get_hb_font, (PangoFont * font), (font))
TAMBERLIN_FORWARD (pango, PangoContext*, pango_font_map_create_context, (PangoFontMap * fontmap), (fontmap))
TAMBERLIN_FORWARD (pango, void, pango_layout_get_extents, (PangoLayout * layout, PangoRectangle* ink_rect, PangoRectangle* logical_rect), (layout, ink_rect, logical_rect))
TAMBERLIN_FORWARD (pango, PangoLayoutIter*, pango_layout_get_iter, (PangoLayout * layout), (layout))
TAMBERLIN_FORWARD (pango, void, pango_layout_iter_free, (PangoLayoutIter * iter), (iter))
TAMBERLIN_FORWARD (pango, int, pango_layout_iter_get_baseline, (PangoLayoutIter * iter), (iter))
TAMBERLIN_FORWARD (pango, void, pango_layout_iter_get_run_extents, (PangoLayoutIter * iter, PangoRectangle* ink_rect, PangoRectangle* logical_rect), (iter, ink_rect, logical_rect))
TAMBERLIN_FORWARD (pango, PangoLayoutRun*, pango_layout_iter_get_run_readonly, (PangoLayoutIter * iter), (iter))
TAMBERLIN_FORWARD (pango, gboolean, pango_layout_iter_next_run, (PangoLayoutIter * iter), (iter))
TAMBERLIN_FORWARD (pango, PangoLayout*, pango_layout_new, (PangoContext * context), (context))
TAMBERLIN_FORWARD (pango, void, pango_layout_set_alignment, (PangoLayout * layout, PangoAlignment alignment), (layout, alignment))
TAMBERLIN_FORWARD (pango, void, pango_layout_set_ellipsize, (PangoLayout * layout, PangoEllipsizeMode ellipsize), (layout, ellipsize))
TAMBERLIN_FORWARD (pango, void, pango_layout_set_font_description, (PangoLayout * layout, const PangoFontDescription* desc), (layout, desc))
TAMBERLIN_FORWARD (pango, void, pango_layout_set_height, (PangoLayout * layout, int height), (layout, height))
TAMBERLIN_FORWARD (pango, void, pango_layout_set_text, (PangoLayout * layout, const char* text, int length), (layout, text, length))
TAMBERLIN_FORWARD (pango, void, pango_layout_set_width, (PangoLayout * layout, int width), (layout, width))
TAMBERLIN_FORWARD (pango, void, pango_layout_set_wrap, (PangoLayout * layout, PangoWrapMode wrap), (layout, wrap))
TAMBERLIN_FORWARD (pangoft2, FcPattern*, pango_fc_font_get_pattern, (PangoFcFont * font), (font))
TAMBERLIN_FORWARD (pangoft2, PangoFontMap*, pango_ft2_font_map_new, (), ())

#undef TAMBERLIN_FORWARD
