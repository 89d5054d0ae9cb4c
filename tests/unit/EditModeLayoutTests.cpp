/*
 * Fixes where the edit panel puts its controls, then checks its preset lists and its painted
 * colours. Tables of exact rectangles cover the full and the minimum size; for the sizes between
 * and beyond, the tests check rules such as no overlap and a least width. The layout tests go
 * through childrenOf, which pairs each control with a name that the tables and failure messages
 * share. A new control is covered only once it is listed there.
 */
#include "EditModeComponent.h"
#include "TamberlinLookAndFeel.h"
#include "TamberlinTheme.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using Bounds = juce::Rectangle<int>;

// The pointers belong to the panel and are valid as long as it lives. The header is missing
// because it is a painted rectangle, not a component. A name added here also needs a rectangle in
// the full-size table, where at() throws for an unknown one.
std::vector<std::pair<const char*, juce::Component*>> childrenOf (EditModeComponent& panel)
{
    return {
        { "songInfoGroup", &panel.songInfoGroup },
        { "titleLabel", &panel.titleLabel },
        { "titleEditor", &panel.titleEditor },
        { "artistLabel", &panel.artistLabel },
        { "artistEditor", &panel.artistEditor },
        { "albumLabel", &panel.albumLabel },
        { "albumEditor", &panel.albumEditor },
        { "fontColourGroup", &panel.fontColourGroup },
        { "fontLabel", &panel.fontLabel },
        { "fontCombo", &panel.fontCombo },
        { "sizeLabel", &panel.sizeLabel },
        { "sizeCombo", &panel.sizeCombo },
        { "fontColourLabel", &panel.fontColourLabel },
        { "fontColourButton", &panel.fontColourButton },
        { "textBackgroundLabel", &panel.textBackgroundLabel },
        { "textBackgroundButton", &panel.textBackgroundButton },
        { "displayBackgroundLabel", &panel.displayBackgroundLabel },
        { "displayBackgroundButton", &panel.displayBackgroundButton },
        { "insertTimeButton", &panel.insertTimeButton },
        { "holdEditModeToggle", &panel.holdEditModeToggle },
        { "loadLrcButton", &panel.loadLrcButton },
        { "saveLrcButton", &panel.saveLrcButton },
        { "lyricsLabel", &panel.lyricsLabel },
        { "lyricsEditor", &panel.lyricsEditor },
    };
}

// Members are destroyed in reverse order, so the panel goes before the look-and-feel and the
// processor it uses. TearDown has detached the look-and-feel by then.
struct EditModeLayout : ::testing::Test
{
    TamberlinAudioProcessor processor;
    TamberlinLookAndFeel lookAndFeel;
    EditModeComponent panel { processor };

    void SetUp() override { panel.setLookAndFeel (&lookAndFeel); }
    void TearDown() override { panel.setLookAndFeel (nullptr); }
};
} // namespace

TEST_F (EditModeLayout, PlacesEveryControlAtFullSize)
{
    panel.setSize (820, 670);

    // Each entry is x, y, width and height. A label ends where its field begins, as 22 + 40 = 62
    // for the title, and the lyrics take the height that is left: 670 - 302 - 10 = 358.
    const std::map<std::string, Bounds> expected {
        { "songInfoGroup", { 10, 60, 800, 70 } },
        { "titleLabel", { 22, 86, 40, 32 } },
        { "titleEditor", { 62, 86, 180, 32 } },
        { "artistLabel", { 252, 86, 45, 32 } },
        { "artistEditor", { 297, 86, 180, 32 } },
        { "albumLabel", { 487, 86, 45, 32 } },
        { "albumEditor", { 532, 86, 180, 32 } },
        { "fontColourGroup", { 10, 140, 800, 96 } },
        { "fontLabel", { 22, 166, 35, 32 } },
        { "fontCombo", { 57, 166, 160, 32 } },
        { "sizeLabel", { 231, 166, 35, 32 } },
        { "sizeCombo", { 266, 166, 70, 32 } },
        { "fontColourLabel", { 350, 166, 75, 32 } },
        { "fontColourButton", { 425, 166, 70, 32 } },
        { "textBackgroundLabel", { 22, 204, 100, 20 } },
        { "textBackgroundButton", { 122, 204, 70, 20 } },
        { "displayBackgroundLabel", { 206, 204, 110, 20 } },
        { "displayBackgroundButton", { 316, 204, 70, 20 } },
        { "insertTimeButton", { 10, 246, 120, 28 } },
        { "holdEditModeToggle", { 144, 246, 160, 28 } },
        { "loadLrcButton", { 318, 246, 100, 28 } },
        { "saveLrcButton", { 432, 246, 100, 28 } },
        { "lyricsLabel", { 10, 282, 800, 20 } },
        { "lyricsEditor", { 10, 302, 800, 358 } },
    };

    EXPECT_EQ (panel.headerArea, Bounds (10, 10, 800, 40));

    for (const auto& [name, child] : childrenOf (panel))
        EXPECT_EQ (child->getBounds(), expected.at (name)) << name;
}

TEST_F (EditModeLayout, AtTheMinimumSizeTheSongFieldsShareTheirRowAndTheLyricsShrink)
{
    // The full-size layout is recorded first. Controls that are not in the table below must keep
    // exactly that rectangle after the same panel shrinks.
    panel.setSize (820, 670);
    std::map<std::string, Bounds> full;

    for (const auto& [name, child] : childrenOf (panel))
        full[name] = child->getBounds();

    panel.setSize (560, 470);

    // The song fields share what the labels leave: from x 22 to 538 there are 516 pixels, less 130
    // for three labels and 20 for two gaps, so 366 / 3 = 122 each. The lyrics get 470 - 302 - 10 =
    // 158.
    const std::map<std::string, Bounds> following {
        { "titleEditor", { 62, 86, 122, 32 } },
        { "artistLabel", { 194, 86, 45, 32 } },
        { "artistEditor", { 239, 86, 122, 32 } },
        { "albumLabel", { 371, 86, 45, 32 } },
        { "albumEditor", { 416, 86, 122, 32 } },
        { "lyricsEditor", { 10, 302, 540, 158 } },
        { "songInfoGroup", { 10, 60, 540, 70 } },
        { "fontColourGroup", { 10, 140, 540, 96 } },
        { "lyricsLabel", { 10, 282, 540, 20 } },
    };

    for (const auto& [name, child] : childrenOf (panel))
    {
        const auto changed = following.find (name);
        EXPECT_EQ (child->getBounds(), changed != following.end() ? changed->second : full[name]) << name;
    }
}

TEST_F (EditModeLayout, AtEveryAllowedSizeNoControlOverlapsAnotherAndEachFieldKeepsAUsableWidth)
{
    // About a dozen characters of the panel's 15-pixel text.
    constexpr int usableFieldWidth = 100;
    const std::set<std::string> groups { "songInfoGroup", "fontColourGroup" };
    const std::set<std::string> fields { "titleEditor", "artistEditor", "albumEditor", "fontCombo", "lyricsEditor" };

    // 560 is the minimum and 820 the full width. The values around 734 surround the point where
    // the song fields reach their full 180: 734 - 44 - 150 = 540, a third for each. One pixel less
    // forces them to shrink.
    for (const auto width : { 560, 561, 600, 733, 734, 735, 819, 820, 1400, 3000 })
    {
        for (const auto height : { 470, 471, 600, 669, 670, 2000 })
        {
            SCOPED_TRACE (juce::String (width) + " x " + juce::String (height));
            panel.setSize (width, height);
            const auto children = childrenOf (panel);

            for (const auto& [name, child] : children)
            {
                const auto bounds = child->getBounds();
                EXPECT_FALSE (bounds.isEmpty()) << name;
                EXPECT_TRUE (panel.getLocalBounds().contains (bounds)) << name;
                EXPECT_FALSE (bounds.intersects (panel.headerArea)) << name;

                if (fields.count (name) != 0)
                {
                    EXPECT_GE (bounds.getWidth(), usableFieldWidth) << name;
                }

                // The groups are frames drawn around other controls, so they overlap them by
                // design. They are left out on both sides of the comparison but still have to pass
                // the checks above.
                if (groups.count (name) != 0)
                    continue;

                for (const auto& [otherName, other] : children)
                {
                    if (other != child && groups.count (otherName) == 0)
                    {
                        EXPECT_FALSE (bounds.intersects (other->getBounds())) << name << " and " << otherName;
                    }
                }
            }

            // The three fields must also stay inside their frame, which the overlap check cannot
            // tell because it ignores the groups.
            for (auto* field : { &panel.titleEditor, &panel.artistEditor, &panel.albumEditor })
                EXPECT_TRUE (panel.songInfoGroup.getBounds().contains (field->getBounds()));

            // At the lowest height of 470 the lyrics are 158 high, so rows added above them can
            // take only 8 pixels more before this fails.
            EXPECT_GE (panel.lyricsEditor.getHeight(), 150);
        }
    }
}

TEST_F (EditModeLayout, TinyPanelsGiveEmptyControlsAndDoNotFail)
{
    // Margins of 10 on each side use up a height or width of 20 completely. At 15 x 3 and 0 x 0
    // less than the margins is left, where a plain subtraction would give negative sizes.
    for (const auto& size : { juce::Point<int> (820, 20), juce::Point<int> (20, 670), juce::Point<int> (0, 0), juce::Point<int> (15, 3) })
    {
        SCOPED_TRACE (juce::String (size.x) + " x " + juce::String (size.y));
        panel.setSize (size.x, size.y);

        for (const auto& [name, child] : childrenOf (panel))
        {
            if (size.y <= 20)
            {
                EXPECT_EQ (child->getHeight(), 0) << name;
            }

            if (size.x <= 20)
            {
                EXPECT_EQ (child->getWidth(), 0) << name;
            }
        }

        // Painting must cope with empty controls too. For the 0 x 0 panel the expected picture has
        // a width of 0.
        const auto snapshot = panel.createComponentSnapshot (panel.getLocalBounds());
        EXPECT_EQ (snapshot.getWidth(), size.x);
    }
}

TEST_F (EditModeLayout, SizeBoxListsThePresetsAndFontBoxItsPlaceholder)
{
    ASSERT_EQ (panel.sizeCombo.getNumItems(), 9);
    // Each item's id is the font size itself, so the selected id can be read as a size without a
    // lookup. Keep the two equal when adding a preset; an id of 0 means no selection in a JUCE
    // combo box.
    const int sizes[] = { 8, 10, 12, 16, 20, 24, 32, 48, 64 };

    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ (panel.sizeCombo.getItemId (i), sizes[i]);
        EXPECT_EQ (panel.sizeCombo.getItemText (i), juce::String (sizes[i]));
    }

    EXPECT_TRUE (panel.sizeCombo.isTextEditable());
    EXPECT_EQ (panel.sizeCombo.getSelectedId(), 16);
    EXPECT_EQ (panel.fontCombo.getTextWhenNothingSelected(), "Font");
}

TEST_F (EditModeLayout, PaintsBackgroundHeaderAndGroups)
{
    panel.setSize (820, 670);
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);

    // Adds up the differences in red, green and blue and allows 6 in total for rounding in
    // gradients and blending: three channels off by 2 pass, one off by 7 fails. Alpha is not
    // compared.
    auto expectPixel = [&image] (int x, int y, juce::Colour expected, const char* what) {
        const auto actual = image.getPixelAt (x, y);
        const auto distance = std::abs (actual.getRed() - expected.getRed()) + std::abs (actual.getGreen() - expected.getGreen())
                              + std::abs (actual.getBlue() - expected.getBlue());
        EXPECT_LE (distance, 6) << what << " at " << x << "," << y << ": " << actual.toString() << " instead of " << expected.toString();
    };

    using namespace TamberlinTheme;

    // The header's gradient runs from its top edge (y 10) to its bottom edge (y 50).
    auto header = [] (int y) {
        // A pixel's colour is taken at its centre, hence the added 0.5. For y 15 the mix is (15.5
        // - 10) / 40 = 0.1375, so still close to the brighter top colour.
        return panelBackground.brighter (0.08f).interpolatedWith (panelBackground.darker (0.25f), ((float) y + 0.5f - 10.0f) / 40.0f);
    };

    expectPixel (3, 3, mainBackground, "window background");
    expectPixel (815, 300, mainBackground, "right margin");
    expectPixel (13, 30, accent, "accent stripe");
    expectPixel (780, 15, header (15), "top of the header");
    expectPixel (780, 45, header (45), "bottom of the header");
    // The underline is translucent, so the expected colour is the gradient at that height with the
    // accent laid over it at 0x66, or 40 %.
    expectPixel (400, 48, header (48).overlaidWith (accent.withAlpha ((juce::uint8) 0x66)), "underline");
    // At x 760 there is no control in either group: the album field ends at 712 and the font
    // colour button at 495. Only the group's own fill can show here.
    expectPixel (760, 100, panelBackground, "song info fill");
    expectPixel (760, 215, panelBackground, "font and colour fill");
}
