/*
 * Checks which of its two panels the plug-in window shows as the host plays, stops, is bypassed or
 * sends no more blocks, and also its size limits and theme colours. The ModeSwitch and
 * HostActivity tests feed ticks in by hand, with no window or real clock. The window tests change
 * the transport and then run the message loop until the window's own timer has brought up the
 * expected panel, so between a change and its check the loop has to run.
 */
#include "ChildSearch.h"
#include "TamberlinAudioProcessorEditor.h"
#include "TestTransport.h"

#include <gtest/gtest.h>

#include <functional>

using tamberlin::test::runMessageLoopUntil;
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
        // Blocks have to keep coming, since a host that sends none is taken as stopped even if its
        // last block said playing.
        playHead.keepProcessing (true);
    }

    void TearDown() override
    {
        editor.reset();
    }

    // Two bools that differ mean exactly one panel is visible. Every poll of waitUntilShowing
    // passes through here, so a moment with both or neither visible fails the test even if the
    // right panel appears later.
    bool showsDisplay() const
    {
        EXPECT_NE (editor->getEditModeComponent().isVisible(), editor->getDisplayModeComponent().isVisible());
        return editor->getDisplayModeComponent().isVisible();
    }

    /** Lets the window's own timer run until it shows the display, or the edit panel. */
    bool waitUntilShowing (bool display)
    {
        return runMessageLoopUntil ([this, display] { return showsDisplay() == display; });
    }

    DisplayModeComponent& display() { return editor->getDisplayModeComponent(); }
};
} // namespace

TEST (ModeSwitch, FollowsAWishThatHeldForSixTicks)
{
    // One character a tick: the wish ('d' for the display, 'e' for the edit panel), and what the
    // window shows after that tick. Spaces only group the ticks.
    struct Case
    {
        const char* name;
        const char* wishes;
        const char* shown;
    };

    // A tick that agrees with the mode shown clears the count. In the second case five d and one e
    // leave it at zero, so five more d still fall one short. In the last case the six d after the
    // switch add nothing towards the way back, and all six e are needed.
    const Case cases[] = {
        { "the sixth playing tick switches, and the sixth stopped one back", "dddddd eeeeee", "eeeeed ddddde" },
        { "five playing ticks and a stop change nothing", "ddddd e ddddd d", "eeeee e eeeee d" },
        { "a tick that agrees with the mode shown starts the count again", "ddd e dddddd", "eee e eeeeed" },
        { "an edit panel that is wished for stays", "eeeeee eeeeee", "eeeeee eeeeee" },
        { "the count starts afresh after a switch", "dddddd dddddd eeeee e", "eeeeed dddddd ddddd e" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ModeSwitch modeSwitch;
        // Both strings are read with the same index, so their spaces must stand at the same places
        // too.
        ASSERT_EQ (std::strlen (c.wishes), std::strlen (c.shown));

        for (size_t i = 0; c.wishes[i] != 0; ++i)
        {
            if (c.wishes[i] == ' ')
                continue;

            const auto wasDisplay = modeSwitch.isDisplayModeActive();
            const auto switched = modeSwitch.tick (c.wishes[i] == 'd');
            EXPECT_EQ (modeSwitch.isDisplayModeActive(), c.shown[i] == 'd') << "tick " << i + 1;
            EXPECT_EQ (switched, modeSwitch.isDisplayModeActive() != wasDisplay) << "tick " << i + 1;
        }
    }
}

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

    for (auto* panel : { static_cast<juce::Component*> (&editor->getEditModeComponent()), static_cast<juce::Component*> (&display()) })
        EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 820, 670));
}

TEST_F (EditorFixture, ShowsTheDisplayWhileTheHostPlaysAndTheEditPanelAfter)
{
    playHead.set (true, 1.0);
    EXPECT_TRUE (waitUntilShowing (true));

    playHead.set (false, 1.0);
    EXPECT_TRUE (waitUntilShowing (false));
}

TEST_F (EditorFixture, HoldEditModeKeepsTheEditPanelDuringPlayback)
{
    auto& hold = editor->getEditModeComponent().holdEditModeToggle;
    hold.setToggleState (true, juce::dontSendNotification);
    playHead.set (true, 1.0);

    // Twelve of the window's ticks: twice what a switch takes.
    const auto ticks = editor->countTicks();
    // Waits on ticks rather than on time, so a slow machine cannot end the wait before a wrong
    // switch has had its chance.
    ASSERT_TRUE (runMessageLoopUntil ([this, ticks] { return editor->countTicks() >= ticks + 12; }));
    EXPECT_FALSE (showsDisplay());

    // The transport goes on playing, so from here the toggle alone decides which panel is shown.
    hold.setToggleState (false, juce::dontSendNotification);
    EXPECT_TRUE (waitUntilShowing (true));

    hold.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (waitUntilShowing (false));
}

TEST_F (EditorFixture, NoPlayHeadOrNoPositionCountsAsStopped)
{
    playHead.set (true, 1.0);
    ASSERT_TRUE (waitUntilShowing (true));
    playHead.setAttached (false);
    EXPECT_TRUE (waitUntilShowing (false)) << "no play head";

    // Setting a position also has to put the detached play head back, or the wait that follows
    // would fail.
    playHead.set (true, 1.0);
    ASSERT_TRUE (waitUntilShowing (true));
    playHead.setNoPosition();
    EXPECT_TRUE (waitUntilShowing (false)) << "no position";
}

TEST_F (EditorFixture, FollowsTheHostWhileBypassedAndTakesAHostThatSendsNoBlocksAsStopped)
{
    processor.settings.setLyricText ("[00:01.00]first\n[00:05.00]second");
    auto& current = tamberlin::test::childOfType<juce::Label> (display(), 0, 2);

    struct Case
    {
        const char* name;
        std::function<void (TestTransport&)> afterPlaying;
    };

    // In the first case blocks keep coming but are bypassed, and both the new position and the
    // final stop must still get through. The second leaves playing as the last thing the host
    // said, so nothing but the missing blocks can bring the edit panel back.
    const Case cases[] = {
        { "bypassed while playing, then stopped", [this, &current] (TestTransport& host) {
             host.setBypassed (true);
             host.set (true, 5.0);
             EXPECT_TRUE (runMessageLoopUntil ([&current] { return current.getText() == "second"; }))
                 << "the display follows the song while bypassed";
             EXPECT_TRUE (showsDisplay());
             host.set (false, 5.0);
         } },
        { "no blocks any more after one that said playing", [] (TestTransport& host) {
             host.keepProcessing (false);
         } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Undoes what an earlier case did to the shared transport.
        playHead.setBypassed (false);
        playHead.keepProcessing (true);
        playHead.set (true, 1.0);
        ASSERT_TRUE (waitUntilShowing (true));
        // Seeing first before going on makes the later second proof of an update made while
        // bypassed, not of text left from before.
        ASSERT_TRUE (runMessageLoopUntil ([&current] { return current.getText() == "first"; }));

        c.afterPlaying (playHead);
        EXPECT_TRUE (waitUntilShowing (false));
    }
}

TEST (HostActivity, TakesTheHostAsStoppedAfterHalfASecondWithoutBlocks)
{
    // Each look: the clock in ms, the blocks processed so far, the host's block length in ms,
    // and whether the host counts as processing.
    struct Look
    {
        double nowMs;
        std::uint32_t blocks;
        double blockMs;
        bool processing;
    };

    struct Case
    {
        const char* name;
        std::vector<Look> looks;
    };

    // The first look only records the count; a block shows as a change from it. In the first case
    // the last block is seen at 33 ms: at 520 ms 487 have passed and the host still counts, at 533
    // ms it is 500 and it does not. In the second, only two ticks fall between the block at 200 ms
    // and the stop at 800 ms. With 600 ms blocks the limit is longer: a gap of 567 ms passes,
    // while 1207 ms, just over two blocks, stops it.
    const Case cases[] = {
        { "a window that opens waits for a block; half a second without one stops",
          { { 0, 7, 10, false }, { 33, 8, 10, true }, { 520, 8, 10, true }, { 533, 8, 10, false }, { 566, 9, 10, true } } },
        { "a busy message thread whose ticks come late: the clock counts, not the ticks",
          { { 0, 1, 10, false }, { 200, 2, 10, true }, { 400, 2, 10, true }, { 600, 2, 10, true }, { 800, 2, 10, false } } },
        { "a host whose blocks last 600 ms never flickers between them",
          { { 0, 1, 600, false }, { 33, 2, 600, true }, { 600, 2, 600, true }, { 633, 3, 600, true }, { 1200, 3, 600, true }, { 1233, 4, 600, true }, { 2440, 4, 600, false } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new one for each case, as it carries what it has seen from one tick to the next.
        HostActivity activity;

        for (const auto& look : c.looks)
            EXPECT_EQ (activity.tick (look.blocks, look.nowMs, look.blockMs), look.processing) << "at " << look.nowMs << " ms";
    }
}

TEST_F (EditorFixture, PlayingWithoutATimeShowsTheDisplayWithEmptyLines)
{
    processor.settings.setLyricText ("[00:00.00]first\n[00:05.00]second");

    // The song has a line at 00:00.00, so a missing time taken as zero would show first instead of
    // nothing.
    playHead.set (true, {});
    ASSERT_TRUE (waitUntilShowing (true));

    auto& current = tamberlin::test::childOfType<juce::Label> (display(), 0, 2);
    auto& next = tamberlin::test::childOfType<juce::Label> (display(), 1, 2);
    EXPECT_EQ (current.getText(), "");
    EXPECT_EQ (next.getText(), "");

    playHead.set (true, 2.0);
    // Refreshes directly instead of waiting for the timer. At 2.0 seconds the line from 0 is
    // current and the one at 5 is next.
    display().refreshFromProcessor();
    EXPECT_EQ (current.getText(), "first");
    EXPECT_EQ (next.getText(), "second");
}

TEST_F (EditorFixture, KeepsBothPanelsFillingTheWindowWithinItsLimits)
{
    for (const auto& size : { juce::Point<int> (100, 100), juce::Point<int> (5000, 4000), juce::Point<int> (1000, 700) })
    {
        // The two trues mark the bottom and right edges as the ones being dragged, so the size
        // passes through the limits as in a user's resize. 100 x 100 and 5000 x 4000 lie outside
        // them, 1000 x 700 inside.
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
    TamberlinLookAndFeel lookAndFeel;

    const std::pair<int, juce::uint32> expected[] = {
        { juce::ResizableWindow::backgroundColourId, 0xff2b2b2b },
        { juce::Label::textColourId, 0xffe0e0e0 },
        { juce::GroupComponent::outlineColourId, 0xff5a5a5a },
        { juce::GroupComponent::textColourId, 0xffe0e0e0 },
        { juce::TextButton::buttonColourId, 0xff2f2f2f },
        { juce::TextButton::textColourOffId, 0xffe0e0e0 },
        { juce::TextButton::textColourOnId, 0xffe0e0e0 },
        { juce::ComboBox::backgroundColourId, 0xff2f2f2f },
        { juce::ComboBox::textColourId, 0xffe0e0e0 },
        { juce::ComboBox::outlineColourId, 0xff5a5a5a },
        { juce::ComboBox::arrowColourId, 0xff5aa9e6 },
        { juce::Slider::thumbColourId, 0xff5aa9e6 },
        { juce::Slider::trackColourId, 0xff5a5a5a },
        { juce::ToggleButton::textColourId, 0xffe0e0e0 },
        { juce::ToggleButton::tickColourId, 0xff5aa9e6 },
        { juce::ToggleButton::tickDisabledColourId, 0xff5a5a5a },
        { juce::TextEditor::backgroundColourId, 0xff2f2f2f },
        { juce::TextEditor::textColourId, 0xffe0e0e0 },
        { juce::TextEditor::outlineColourId, 0xff5a5a5a },
        { juce::TextEditor::focusedOutlineColourId, 0xff5aa9e6 },
        { juce::PopupMenu::backgroundColourId, 0xff2f2f2f },
        { juce::PopupMenu::textColourId, 0xffe0e0e0 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff5aa9e6 },
    };

    for (const auto& [id, colour] : expected)
        EXPECT_EQ (lookAndFeel.findColour (id), juce::Colour (colour)) << std::hex << id;

    // highlightColourId is not in the table above; a plain LookAndFeel_V4 supplies the value to
    // compare with, so it need not be written out here.
    juce::LookAndFeel_V4 base;
    EXPECT_EQ (lookAndFeel.findColour (juce::TextEditor::highlightColourId), base.findColour (juce::TextEditor::highlightColourId))
        << "colours outside the table keep the framework's";
}
