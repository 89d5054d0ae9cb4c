/*
 * Holds FaceFileTypeface to exact agreement with the typeface JUCE makes for the same family and
 * style, in ascent, string width, glyph numbers, offsets and outlines. For each font it takes
 * JUCE's typeface first, looks up a face by that typeface's name and style, opens it and compares
 * the two.
 */
#include "ui/FaceFileTypeface.h"

#include <gtest/gtest.h>

TEST (FaceFileTypeface, PlacesAndDrawsEveryGlyphExactlyAsJucesOwnTypeface)
{
    // Kerned pairs, accents, ligature characters, digits and punctuation.
    const auto text = juce::String::fromUTF8 ("AVATAR To Wa Yo LT. Lantern Road, 12:30 \"fi\" ÆØÅ äéîõü ĳ ﬁ ‘quoted’ — end");

    struct Case
    {
        const char* family;
        int style;
    };

    const Case cases[] = {
        { "DejaVu Sans", juce::Font::plain },
        { "DejaVu Sans", juce::Font::bold },
        { "DejaVu Serif", juce::Font::plain },
        { "DejaVu Sans Mono", juce::Font::plain },
        { "Noto Sans", juce::Font::plain },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.family) + (c.style == juce::Font::bold ? " bold" : ""));
        // What JUCE makes for a font when the look-and-feel does not step in.
        const auto jucesOwn = juce::Font::getDefaultTypefaceForFont (juce::Font (c.family, 20.0f, c.style));
        // JUCE can fall back to another font when the family is not installed; without this check
        // the case could pass on a face it does not name.
        ASSERT_EQ (jucesOwn->getName(), c.family) << "tools/setup.sh installs the font";

        const auto face = FaceFileTypeface::findAsJuceDoes (jucesOwn->getName(), jucesOwn->getStyle());
        ASSERT_TRUE (face.has_value());
        const auto ours = FaceFileTypeface::open (*face, jucesOwn->getName(), jucesOwn->getStyle());
        ASSERT_NE (ours, nullptr);

        // Floats are compared with no tolerance here and below, so even a small difference in
        // scaling fails.
        EXPECT_EQ (ours->getAscent(), jucesOwn->getAscent());
        EXPECT_EQ (ours->getStringWidth (text), jucesOwn->getStringWidth (text));

        juce::Array<int> ourGlyphs, theirGlyphs;
        juce::Array<float> ourOffsets, theirOffsets;
        ours->getGlyphPositions (text, ourGlyphs, ourOffsets);
        jucesOwn->getGlyphPositions (text, theirGlyphs, theirOffsets);
        EXPECT_EQ (ourGlyphs, theirGlyphs);
        EXPECT_EQ (ourOffsets, theirOffsets);

        for (const auto glyph : theirGlyphs)
        {
            // New paths for each glyph, so no outline is added to the one before. A glyph with
            // nothing to draw, such as the space, must agree too.
            juce::Path ourPath, theirPath;
            EXPECT_EQ (ours->getOutlineForGlyph (glyph, ourPath), jucesOwn->getOutlineForGlyph (glyph, theirPath));
            EXPECT_TRUE (ourPath == theirPath) << "glyph of character " << glyph;
        }
    }
}
