/*
 * Compares a typeface opened straight from a font file with the one JUCE makes for the same family
 * and style, and the scan that finds such files with JUCE's own list of fonts. The scan turns a
 * requested family and style into a face and its actual names, and the typeface is opened from
 * that result. Numbers are compared exactly, floats included, so even a rounding difference in
 * widths or positions fails.
 */
#include "FaceFileTypeface.h"
#include "FontFileScan.h"

#include <gtest/gtest.h>

TEST (FaceFileTypeface, PlacesAndDrawsEveryGlyphExactlyAsJucesOwnTypeface)
{
    // Kerned pairs, accents, ligature characters, digits and punctuation.
    const auto text = juce::String::fromUTF8 ("AVATAR To Wa Yo LT. Lantern Road, 12:30 \"fi\" ÆØÅ äéîõü ĳ ﬁ ‘quoted’ — end");

    struct Case
    {
        juce::String family;
        juce::String style;
    };

    // Installed families, the default names JUCE maps to one of them, and a style the family lacks.
    const Case cases[] = {
        { "DejaVu Sans", "Regular" },
        { "DejaVu Sans", "Bold" },
        { "DejaVu Serif", "Regular" },
        { "DejaVu Sans Mono", "Regular" },
        { "Noto Sans", "Regular" },
        { juce::Font::getDefaultSansSerifFontName(), "Regular" },
        { juce::Font::getDefaultSansSerifFontName(), "Bold" },
        { juce::Font::getDefaultSerifFontName(), "Italic" },
        { juce::Font::getDefaultMonospacedFontName(), "Regular" },
        { "DejaVu Sans Mono", "Light Condensed" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.family + " " + c.style);
        // What JUCE makes for a font when the look-and-feel does not step in.
        const auto jucesOwn = juce::Font::getDefaultTypefaceForFont (juce::Font (c.family, c.style, 20.0f));
        ASSERT_TRUE (jucesOwn->getName().isNotEmpty()) << "tools/setup.sh installs the font";

        const auto resolved = FontFileScan::get().resolve (c.family, c.style);
        ASSERT_TRUE (resolved.has_value());
        // The names are compared with those of JUCE's typeface and not with the request, because a
        // default name or a missing style such as "Light Condensed" resolves to something else.
        EXPECT_EQ (resolved->family, jucesOwn->getName());
        EXPECT_EQ (resolved->style, jucesOwn->getStyle());

        const auto ours = FaceFileTypeface::open (resolved->face, resolved->family, resolved->style);
        ASSERT_NE (ours, nullptr);

        EXPECT_EQ (ours->getAscent(), jucesOwn->getAscent());
        EXPECT_EQ (ours->getStringWidth (text), jucesOwn->getStringWidth (text));

        juce::Array<int> ourGlyphs, theirGlyphs;
        juce::Array<float> ourOffsets, theirOffsets;
        ours->getGlyphPositions (text, ourGlyphs, ourOffsets);
        jucesOwn->getGlyphPositions (text, theirGlyphs, theirOffsets);
        EXPECT_EQ (ourGlyphs, theirGlyphs);
        EXPECT_EQ (ourOffsets, theirOffsets);

        // Both typefaces are asked for the same glyph numbers, taken from JUCE's layout. The
        // outlines can be compared only if both number their glyphs alike, which the array
        // comparison above checks.
        for (const auto glyph : theirGlyphs)
        {
            juce::Path ourPath, theirPath;
            EXPECT_EQ (ours->getOutlineForGlyph (glyph, ourPath), jucesOwn->getOutlineForGlyph (glyph, theirPath));
            EXPECT_TRUE (ourPath == theirPath) << "glyph of character " << glyph;
        }
    }
}

TEST (FontFileScan, ListsTheFamiliesJuceListsAndNoFaceForAFamilyItLacks)
{
    // The arrays are equal only if the order matches too, not just the set of names.
    EXPECT_EQ (FontFileScan::get().getFamilies(), juce::Font::findAllTypefaceNames());
    EXPECT_FALSE (FontFileScan::get().resolve ("No Such Typeface", "Regular").has_value());
    // An empty family name finds nothing; it does not fall back to a default font.
    EXPECT_FALSE (FontFileScan::get().resolve ({}, "Regular").has_value());
}
