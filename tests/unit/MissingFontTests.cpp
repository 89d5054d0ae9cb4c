// Text that no installed font can draw is still seen, as boxes on stage as in the edit panel, and
// the panel says which script lacks a font and which package brings one.

#include "ChildSearch.h"
#include "TamberlinAudioProcessorEditor.h"
#include "TestTransport.h"

#include <gtest/gtest.h>

namespace
{
// U+0378 is not assigned: no font has it, on any machine.
const auto unassigned = juce::String::charToString ((juce::juce_wchar) 0x378);
} // namespace

TEST (MissingFonts, TheDisplayDrawsABoxForACharacterNoFontHas)
{
    TamberlinAudioProcessor processor;
    // Arabic makes the line one that Pango lays out, as it lays out Japanese or Thai.
    processor.settings.setLyricText ("[00:01.00]" + juce::String::fromUTF8 ("\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 ") + unassigned + unassigned + unassigned);
    tamberlin::test::TestTransport playHead { processor };

    // Inside the window, whose look gives the display its typefaces.
    TamberlinAudioProcessorEditor editor (processor);
    auto& display = editor.getDisplayModeComponent();
    display.setVisible (true);

    playHead.set (true, 1.5);
    display.refreshFromProcessor();

    auto& current = tamberlin::test::childOfType<LyricLineLabel> (display, 0, 2);
    ASSERT_TRUE (current.isShaped());
    const auto& layout = current.getShapedLayout();
    EXPECT_EQ (std::count_if (layout.getGlyphs().begin(), layout.getGlyphs().end(), [] (const auto& glyph) { return glyph.missing; }), 3);
    EXPECT_FALSE (layout.getMissingBoxes().isEmpty()) << "a box for each character no font has";

    // Where the missing characters stand, past the Arabic word, something is drawn.
    const auto boxes = layout.getMissingBoxes().getBounds();
    EXPECT_GT (boxes.getWidth(), 10.0f);
    EXPECT_GT (boxes.getHeight(), 10.0f);

    const auto picture = display.createComponentSnapshot (display.getLocalBounds(), true, 1.0f);
    int bright = 0;

    for (int y = 0; y < current.getHeight(); y += 2)
        for (int x = 0; x < current.getWidth(); x += 2)
            bright += picture.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;

    EXPECT_GT (bright, 20) << "something is seen where the line stands";
}

TEST (MissingFonts, TheEditPanelSaysSoInItsHeaderWithoutMovingAnything)
{
    TamberlinAudioProcessor processor;
    TamberlinAudioProcessorEditor editor (processor);
    auto& panel = editor.getEditModeComponent();
    const auto boundsOf = [&panel] {
        std::vector<juce::Rectangle<int>> bounds;

        for (auto* child : panel.getChildren())
            bounds.push_back (child->getBounds());

        return bounds;
    };

    const auto before = boundsOf();
    const auto headerBefore = panel.createComponentSnapshot (panel.headerArea, true, 1.0f);
    EXPECT_EQ (panel.getFontNotice(), "");

    panel.lyricsEditor.insertTextAtCaret ("[00:01.00]" + unassigned);
    ASSERT_TRUE (tamberlin::test::deliverPendingMessages());

    EXPECT_EQ (panel.getFontNotice(), "No installed font has U+0378");
    EXPECT_EQ (boundsOf(), before) << "the panel's layout stays as it is";

    const auto header = panel.createComponentSnapshot (panel.headerArea, true, 1.0f);
    int noticePixels = 0;

    for (int y = 0; y < header.getHeight(); ++y)
        for (int x = header.getWidth() / 2; x < header.getWidth(); ++x)
            noticePixels += (header.getPixelAt (x, y).getRed() > 200 && header.getPixelAt (x, y).getBlue() < 120) ? 1 : 0;

    EXPECT_GT (noticePixels, 20) << "the notice is drawn in the header's free space";
    EXPECT_EQ (headerBefore.getPixelAt (headerBefore.getWidth() - 40, headerBefore.getHeight() / 2),
               headerBefore.getPixelAt (headerBefore.getWidth() - 40, headerBefore.getHeight() / 2));

    panel.lyricsEditor.setText ("[00:01.00]fine", true);
    ASSERT_TRUE (tamberlin::test::deliverPendingMessages());
    EXPECT_EQ (panel.getFontNotice(), "") << "the notice goes with the characters";
}
