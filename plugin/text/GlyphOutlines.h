#pragma once

#include <juce_graphics/juce_graphics.h>

#include <hb.h>

/** Outlines of glyphs that HarfBuzz reads from a font, as JUCE paths. */
class GlyphOutlines
{
public:
    /** Adds a glyph's outline to `path`, in the font's scale with y pointing down, through
        `transform`; false if the font has no outline for it. */
    static bool append (hb_font_t* font, hb_codepoint_t glyph, juce::Path& path, const juce::AffineTransform& transform);
};
