#include "TestTransport.h"
#include "ui/TamberlinAudioProcessorEditor.h"
#include "ui/TamberlinTheme.h"

#include <gtest/gtest.h>

using tamberlin::test::TestTransport;

namespace
{
struct EditorFixture : ::testing::Test
{
    TamberlinAudioProcessor processor;
    TestTransport playHead { processor };
    std::unique_ptr<TamberlinAudioProcessorEditor> editor;

    void SetUp() override
    {
        editor = std::make_unique<TamberlinAudioProcessorEditor> (processor);
    }

    void TearDown() override
    {
        editor.reset();
    }

    void tick (int times)
    {
        for (int i = 0; i < times; ++i)
            editor->timerCallback();
    }

    bool showsDisplay() const
    {
        EXPECT_NE (editor->getEditModeComponent().isVisible(), editor->getDisplayModeComponent().isVisible());
        return editor->getDisplayModeComponent().isVisible();
    }
};

juce::Label& label (DisplayModeComponent& display, int index)
{
    return *dynamic_cast<juce::Label*> (display.getChildComponent (index));
}
} // namespace

TEST_F (EditorFixture, OpensInEditModeAtItsInitialSize)
{
    EXPECT_EQ (editor->getWidth(), 820);
    EXPECT_EQ (editor->getHeight(), 670);
    EXPECT_FALSE (showsDisplay());
    EXPECT_FALSE (editor->getEditModeComponent().holdEditModeToggle.getToggleState());
    EXPECT_TRUE (editor->isResizable());

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 560);
    EXPECT_EQ (constrainer->getMinimumHeight(), 470);
    EXPECT_EQ (constrainer->getMaximumWidth(), 3000);
    EXPECT_EQ (constrainer->getMaximumHeight(), 2000);

    for (auto* panel : { static_cast<juce::Component*> (&editor->getEditModeComponent()),
                         static_cast<juce::Component*> (&editor->getDisplayModeComponent()) })
        EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 820, 670));
}

TEST_F (EditorFixture, SwitchesToTheDisplayOnTheSixthPlayingTickAndBack)
{
    playHead.set (true, 1.0);
    tick (5);
    EXPECT_FALSE (showsDisplay());
    tick (1);
    EXPECT_TRUE (showsDisplay());

    playHead.set (false, 1.0);
    tick (5);
    EXPECT_TRUE (showsDisplay());
    tick (1);
    EXPECT_FALSE (showsDisplay());
}

TEST_F (EditorFixture, AShortPlayOrAnInterruptionStartsTheCountAgain)
{
    playHead.set (true, 1.0);
    tick (5);
    playHead.set (false, 1.0);
    tick (1);
    EXPECT_FALSE (showsDisplay()) << "five playing ticks then stop: no switch";

    playHead.set (true, 1.0);
    tick (5);
    EXPECT_FALSE (showsDisplay()) << "the count starts again after the stop";
    tick (1);
    EXPECT_TRUE (showsDisplay());
}

TEST_F (EditorFixture, HoldEditModeKeepsTheEditPanelDuringPlayback)
{
    editor->getEditModeComponent().holdEditModeToggle.setToggleState (true, juce::dontSendNotification);
    playHead.set (true, 1.0);
    tick (20);
    EXPECT_FALSE (showsDisplay());

    editor->getEditModeComponent().holdEditModeToggle.setToggleState (false, juce::dontSendNotification);
    tick (6);
    EXPECT_TRUE (showsDisplay());

    editor->getEditModeComponent().holdEditModeToggle.setToggleState (true, juce::dontSendNotification);
    tick (6);
    EXPECT_FALSE (showsDisplay());
}

TEST_F (EditorFixture, NoPlayHeadOrNoPositionCountsAsStopped)
{
    playHead.set (true, 1.0);
    playHead.setAttached (false);
    tick (20);
    EXPECT_FALSE (showsDisplay());

    playHead.setAttached (true);
    playHead.setNoPosition();
    tick (20);
    EXPECT_FALSE (showsDisplay());
}

TEST_F (EditorFixture, PlayingWithoutATimeShowsTheDisplayWithEmptyLines)
{
    processor.rawLyricText = "[00:00.00]first\n[00:05.00]second";
    processor.reparseLyrics();

    playHead.set (true, {});
    tick (6);
    ASSERT_TRUE (showsDisplay());

    auto& display = editor->getDisplayModeComponent();
    EXPECT_EQ (label (display, 0).getText(), "");
    EXPECT_EQ (label (display, 1).getText(), "");

    playHead.set (true, 2.0);
    display.refreshFromProcessor();
    EXPECT_EQ (label (display, 0).getText(), "first");
    EXPECT_EQ (label (display, 1).getText(), "second");
}

TEST_F (EditorFixture, KeepsBothPanelsFillingTheWindowWithinItsLimits)
{
    for (const auto& size : { juce::Point<int> (100, 100), juce::Point<int> (5000, 4000), juce::Point<int> (1000, 700) })
    {
        editor->getConstrainer()->setBoundsForComponent (editor.get(), { 0, 0, size.x, size.y }, false, false, true, true);
        EXPECT_GE (editor->getWidth(), 560);
        EXPECT_LE (editor->getWidth(), 3000);
        EXPECT_GE (editor->getHeight(), 470);
        EXPECT_LE (editor->getHeight(), 2000);
        EXPECT_EQ (editor->getEditModeComponent().getBounds(), editor->getLocalBounds());
        EXPECT_EQ (editor->getDisplayModeComponent().getBounds(), editor->getLocalBounds());
    }
}

TEST (LookAndFeel, InstallsTheThemeColours)
{
    using namespace TamberlinTheme;
    TamberlinLookAndFeel lookAndFeel;

    const std::pair<int, juce::Colour> expected[] = {
        { 0x1005700, mainBackground },
        { 0x1000281, chromeText },
        { 0x1005400, panelBorder },
        { 0x1005410, chromeText },
        { 0x1000100, controlBackground },
        { 0x1000102, chromeText },
        { 0x1000103, chromeText },
        { 0x1000b00, controlBackground },
        { 0x1000a00, chromeText },
        { 0x1000c00, panelBorder },
        { 0x1000e00, accent },
        { 0x1001300, accent },
        { 0x1001310, panelBorder },
        { 0x1006501, chromeText },
        { 0x1006502, accent },
        { 0x1006503, panelBorder },
        { 0x1000200, controlBackground },
        { 0x1000201, chromeText },
        { 0x1000205, panelBorder },
        { 0x1000206, accent },
        { 0x1000700, controlBackground },
        { 0x1000600, chromeText },
        { 0x1000900, accent },
    };

    for (const auto& [id, colour] : expected)
        EXPECT_EQ (lookAndFeel.findColour (id), colour) << std::hex << id;

    EXPECT_EQ (juce::ResizableWindow::backgroundColourId, 0x1005700);
    EXPECT_EQ (juce::PopupMenu::highlightedBackgroundColourId, 0x1000900);
    EXPECT_EQ (juce::ToggleButton::tickDisabledColourId, 0x1006503);

    EXPECT_EQ (mainBackground, juce::Colour (0xff2b2b2b));
    EXPECT_EQ (panelBackground, juce::Colour (0xff3a3a3a));
    EXPECT_EQ (panelBorder, juce::Colour (0xff5a5a5a));
    EXPECT_EQ (chromeText, juce::Colour (0xffe0e0e0));
    EXPECT_EQ (accent, juce::Colour (0xff5aa9e6));
    EXPECT_EQ (controlBackground, juce::Colour (0xff2f2f2f));

    juce::LookAndFeel_V4 base;
    EXPECT_EQ (lookAndFeel.findColour (juce::TextEditor::highlightColourId), base.findColour (juce::TextEditor::highlightColourId))
        << "colours outside the table keep the framework's";
}
