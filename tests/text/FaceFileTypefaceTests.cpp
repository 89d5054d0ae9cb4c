#include "FaceFileTypeface.h"
#include "FontFileScan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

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

TEST (FontFileScan, FindsInFontconfigsCacheTheFacesJuceFindsInTheFontFiles)
{
    // Names, styles, files, indices, spacing and order: every face, or a family would resolve
    // to another face than JUCE's.
    const auto fromCache = FontFileScan (FontFileScan::Source::fontconfigCache).describeFaces();
    const auto fromFiles = FontFileScan (FontFileScan::Source::fontFiles).describeFaces();
    ASSERT_FALSE (fromFiles.isEmpty()) << "tools/setup.sh installs fonts";

    juce::StringArray onlyInCache, onlyInFiles;

    for (const auto& face : fromCache)
        if (! fromFiles.contains (face))
            onlyInCache.add (face);

    for (const auto& face : fromFiles)
        if (! fromCache.contains (face))
            onlyInFiles.add (face);

    EXPECT_TRUE (onlyInCache.isEmpty()) << onlyInCache.joinIntoString ("\n");
    EXPECT_TRUE (onlyInFiles.isEmpty()) << onlyInFiles.joinIntoString ("\n");
    EXPECT_TRUE (fromCache == fromFiles) << "the same faces in another order";
}

namespace
{
/** With only the test fonts installed (a variable font, and twin faces of one family and style
    on which fontconfig and FreeType disagree about fixed pitch), where the scan and JUCE part
    ways; nothing when they agree. */
juce::StringArray wayPartedOnTheTestFonts()
{
    // Before JUCE has read a font: the test runs in a process of its own.
    const juce::TemporaryFile cache;
    setenv ("JUCE_FONT_PATH", juce::File (TAMBERLIN_SOURCE_DIR).getChildFile ("tests/fixtures/fonts").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CACHE_HOME", cache.getFile().getFullPathName().toRawUTF8(), 1);

    juce::StringArray parted;
    const auto fromCache = FontFileScan (FontFileScan::Source::fontconfigCache).describeFaces();
    const auto fromFiles = FontFileScan (FontFileScan::Source::fontFiles).describeFaces();

    if (fromCache != fromFiles)
        parted.add ("from the cache:\n  " + fromCache.joinIntoString ("\n  ") + "\nfrom the files:\n  " + fromFiles.joinIntoString ("\n  "));

    const std::pair<const char*, const char*> fonts[] = {
        { "Tamberlin Test Twin", "Regular" },
        { "Tamberlin Test Variable", "Regular" },
        { "Tamberlin Test Variable", "Bold" },
        { "<Sans-Serif>", "Regular" },
        { "<Serif>", "Regular" },
        { "<Monospaced>", "Regular" },
    };

    for (const auto& [family, style] : fonts)
    {
        const auto jucesOwn = juce::Font::getDefaultTypefaceForFont (juce::Font (family, style, 20.0f));
        const auto resolved = FontFileScan::get().resolve (family, style);
        const auto what = juce::String (family) + " " + style + ": JUCE's " + jucesOwn->getName() + " " + jucesOwn->getStyle() + ", ";

        if (! resolved.has_value())
        {
            if (jucesOwn->getName().isNotEmpty())
                parted.add (what + "none here");

            continue;
        }

        const auto ours = FaceFileTypeface::open (resolved->face, resolved->family, resolved->style);

        // The twins' glyphs differ in width: the same width is the same face.
        if (ours == nullptr || resolved->family != jucesOwn->getName() || resolved->style != jucesOwn->getStyle()
            || ours->getStringWidth ("AB BA") != jucesOwn->getStringWidth ("AB BA"))
            parted.add (what + "here " + resolved->family + " " + resolved->style + " in " + resolved->face.file);
    }

    cache.getFile().deleteRecursively();
    return parted;
}
} // namespace

TEST (FontFileScan, ResolvesVariableFontsAndTwinFacesAsJuceDoes)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            const auto parted = wayPartedOnTheTestFonts();
            std::fprintf (stderr, "%s\nparted: %d\n", parted.joinIntoString ("\n").toRawUTF8(), parted.size());
            std::exit (parted.isEmpty() ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "parted: ");
}
