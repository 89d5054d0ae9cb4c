/*
 * Copies a glyph's shape from HarfBuzz into a JUCE path. HarfBuzz walks the outline and calls back
 * for each segment; the callback recovers the Drawing from its data pointer, maps the points and
 * extends the caller's path. The callbacks sit in one immutable table, built on first use and
 * shared by later calls.
 */
#include "GlyphOutlines.h"

#include <memory>

namespace
{
struct Drawing
{
    juce::Path& path;
    const juce::AffineTransform& transform;
    bool drewAnything = false;

    // Fonts count y upwards and JUCE counts it downwards, so y is negated before the transform: at
    // a scale of 0.5, (10, 20) becomes (10, -20) and then (5, -10).
    juce::Point<float> at (float x, float y) const { return juce::Point<float> (x, -y).transformedBy (transform); }
};

Drawing& drawingOf (void* data) { return *static_cast<Drawing*> (data); }

void moveTo (hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*)
{
    auto& d = drawingOf (data);
    d.path.startNewSubPath (d.at (x, y));
    // A contour starts with a move, so setting the flag here is enough; a glyph without contours
    // leaves it false.
    d.drewAnything = true;
}

void lineTo (hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*)
{
    auto& d = drawingOf (data);
    d.path.lineTo (d.at (x, y));
}

void quadraticTo (hb_draw_funcs_t*, void* data, hb_draw_state_t*, float cx, float cy, float x, float y, void*)
{
    auto& d = drawingOf (data);
    d.path.quadraticTo (d.at (cx, cy), d.at (x, y));
}

void cubicTo (hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y, float x, float y, void*)
{
    auto& d = drawingOf (data);
    d.path.cubicTo (d.at (c1x, c1y), d.at (c2x, c2y), d.at (x, y));
}

void closePath (hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*)
{
    drawingOf (data).path.closeSubPath();
}

struct DrawFunctionsDeleter
{
    void operator() (hb_draw_funcs_t* f) const { hb_draw_funcs_destroy (f); }
};

// HarfBuzz may stay loaded after the plug-in leaves the process, so the functions, which point
// into the plug-in, go with it.
hb_draw_funcs_t* drawFunctions()
{
    static const std::unique_ptr<hb_draw_funcs_t, DrawFunctionsDeleter> functions = [] {
        auto* f = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func (f, moveTo, nullptr, nullptr);
        hb_draw_funcs_set_line_to_func (f, lineTo, nullptr, nullptr);
        hb_draw_funcs_set_quadratic_to_func (f, quadraticTo, nullptr, nullptr);
        hb_draw_funcs_set_cubic_to_func (f, cubicTo, nullptr, nullptr);
        hb_draw_funcs_set_close_path_func (f, closePath, nullptr, nullptr);
        hb_draw_funcs_make_immutable (f);
        return std::unique_ptr<hb_draw_funcs_t, DrawFunctionsDeleter> (f);
    }();

    return functions.get();
}
} // namespace

bool GlyphOutlines::append (hb_font_t* font, hb_codepoint_t glyph, juce::Path& path, const juce::AffineTransform& transform)
{
    // Can live on the stack, as HarfBuzz makes its callbacks before hb_font_get_glyph_shape
    // returns.
    Drawing drawing { path, transform };
    hb_font_get_glyph_shape (font, glyph, drawFunctions(), &drawing);
    return drawing.drewAnything;
}
