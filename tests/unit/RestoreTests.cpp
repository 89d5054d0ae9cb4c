// A host restores states while the window may be open: a preset recall, an A/B compare, an undo.
// The panel must show what was restored before the user's next keystroke is stored.

#include "HostState.h"
#include "MessageLoop.h"
#include "TamberlinAudioProcessorEditor.h"
#include "TestTransport.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using tamberlin::test::deliverPendingMessages;
using tamberlin::test::runMessageLoopUntil;

namespace
{
// One title tag and twelve timed lines, with no line break at the end, so text typed there joins
// the last line instead of starting a new one.
juce::String thirteenLines()
{
    juce::String text ("[ti:Restored]");

    for (int i = 0; i < 12; ++i)
        text << juce::String::formatted ("\n[00:%02d.00]restored line %d", i, i);

    return text;
}

// Holds one processor and its open window. The editor refers to the processor, so it has to be
// destroyed first, both when open() replaces the pair and when the test ends.
struct RestoreIntoOpenWindow : ::testing::Test
{
    std::unique_ptr<TamberlinAudioProcessor> processor;
    std::unique_ptr<TamberlinAudioProcessorEditor> editor;

    /** A new instance whose window is open on a one-line text. */
    void open()
    {
        editor.reset();
        processor = std::make_unique<TamberlinAudioProcessor>();
        processor->settings.setLyricText ("one old line");
        editor = std::make_unique<TamberlinAudioProcessorEditor> (*processor);
    }

    void TearDown() override { editor.reset(); }

    EditModeComponent& panel() { return editor->getEditModeComponent(); }

    // The thread is joined at once, so the restore is complete on return either way and the block
    // need only live for the call. What differs is the thread that setStateInformation runs on.
    void restore (const juce::MemoryBlock& block, bool onAnotherThread)
    {
        auto call = [this, &block] { processor->setStateInformation (block.getData(), (int) block.getSize()); };

        if (onAnotherThread)
            std::thread (call).join();
        else
            call();
    }

    // The editor reports a change through a message, so the processor learns of the keystroke only
    // once the pending messages are delivered.
    void typeAtEnd (const juce::String& text)
    {
        panel().lyricsEditor.moveCaretToEnd();
        panel().lyricsEditor.insertTextAtCaret (text);
        EXPECT_TRUE (deliverPendingMessages());
    }
};
} // namespace

TEST_F (RestoreIntoOpenWindow, IsShownAtTheNextTickAndTheNextKeystrokeKeepsIt)
{
    // Each setting differs from what a new instance shows, so the panel can match them only by
    // reading the restored state.
    TamberlinAudioProcessor other;
    other.settings.setLyricText (thirteenLines());
    other.settings.set (&StateCodec::Settings::editableArtist, "Other Artist");
    other.settings.set (&StateCodec::Settings::editFontSize, 24.0f);
    other.settings.set (&StateCodec::Settings::fontColour, juce::Colour (0xff336699));
    const auto restored = HostState::savedBy (other);

    for (const auto onAnotherThread : { false, true })
    {
        SCOPED_TRACE (onAnotherThread ? "restored on another thread" : "restored on the message thread");
        open();
        ASSERT_EQ (panel().lyricsEditor.getText(), "one old line");

        restore (restored, onAnotherThread);
        // No message has run since the restore, so the panel must still show the old text, even
        // when the call came on the message thread.
        EXPECT_EQ (panel().lyricsEditor.getText(), "one old line") << "nothing is done on the host's thread";

        // The window's timer looks for restores on every tick.
        ASSERT_TRUE (runMessageLoopUntil ([this] { return panel().lyricsEditor.getText() == thirteenLines(); }));
        EXPECT_EQ (panel().titleEditor.getText(), "Restored");
        EXPECT_EQ (panel().artistEditor.getText(), "Other Artist");
        EXPECT_EQ (panel().sizeCombo.getText(), "24");
        EXPECT_EQ (panel().lyricsEditor.findColour (juce::TextEditor::textColourId), juce::Colour (0xff336699));

        // If the panel still held the old text, this keystroke would store "one old line!" over
        // the restored lyrics. The line count stays at 12 because the title tag is not a lyric
        // line and the "!" extends the last one.
        typeAtEnd ("!");
        EXPECT_EQ (processor->settings.read().rawLyricText, thirteenLines() + "!");
        EXPECT_EQ (processor->settings.read().parsedLyrics->lines.size(), 12u);

        TamberlinAudioProcessor reopened;
        const auto saved = HostState::savedBy (*processor);
        reopened.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (reopened.settings.read().rawLyricText, thirteenLines() + "!") << "the host saves the restored lyrics and the keystroke";
    }
}

TEST_F (RestoreIntoOpenWindow, ARefusedOrUnchangingRestoreLeavesThePanelAlone)
{
    open();
    // Each case below opens a new instance on the same one-line text, so this block equals the
    // state that instance already holds.
    const auto same = HostState::savedBy (*processor);

    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
    };
    const Case cases[] = {
        { "malformed block", HostState::makePluginBlock ("<TamberlinState rawLyricText=\"unclosed") },
        { "too short", juce::MemoryBlock ("VC2!", 4) },
        { "the state the processor already holds", same },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        open();

        // A refresh would replace what the user is typing here with the processor's title.
        panel().titleEditor.setText ("being typed", false);

        restore (c.block, false);
        // Counting starts after the restore, so the wait covers ticks that could have noticed it.
        // Checking at once would pass even if a refresh were still to come.
        const auto ticks = editor->countTicks();
        ASSERT_TRUE (runMessageLoopUntil ([this, ticks] { return editor->countTicks() >= ticks + 3; })) << "a few of the window's ticks";
        EXPECT_EQ (panel().titleEditor.getText(), "being typed");
        EXPECT_EQ (processor->settings.read().rawLyricText, "one old line");
    }
}

// The panel still shows the old text when the edit is made, so storing that edit would overwrite
// the restored lyrics. The restore has to win: the edit is dropped and the next tick brings the
// panel up to date.
TEST_F (RestoreIntoOpenWindow, AnEditRightAfterARestoreLeavesTheRestoredText)
{
    TamberlinAudioProcessor other;
    other.settings.setLyricText (thirteenLines());
    const auto restored = HostState::savedBy (other);

    struct Case
    {
        const char* name;
        std::function<void (EditModeComponent&)> edit;
    };

    // These are three separate routes from the panel to the stored lyrics: the text itself, a
    // field that is written into it as a tag, and a button that inserts a time.
    const Case cases[] = {
        { "a keystroke in the lyrics", [] (EditModeComponent& panel) {
             panel.lyricsEditor.moveCaretToEnd();
             panel.lyricsEditor.insertTextAtCaret ("!");
         } },
        { "a song field edited", [] (EditModeComponent& panel) { panel.titleEditor.setText ("Typed Title", true); } },
        { "Insert Time pressed", [] (EditModeComponent& panel) { panel.insertTimeButton.triggerClick(); } },
    };

    for (const auto onAnotherThread : { false, true })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + (onAnotherThread ? ", restored on another thread" : ""));
            open();
            tamberlin::test::TestTransport host { *processor };
            host.set (true, 3.0);

            // The edit is made after the restore and reported before the window's next tick.
            restore (restored, onAnotherThread);
            c.edit (panel());
            ASSERT_TRUE (deliverPendingMessages());

            // This is checked before waiting for a tick, so it shows that reporting the edit did
            // not itself store the old text.
            EXPECT_EQ (processor->settings.read().rawLyricText, thirteenLines()) << "the restore stays";
            EXPECT_TRUE (runMessageLoopUntil ([this] { return panel().lyricsEditor.getText() == thirteenLines(); }));
            EXPECT_EQ (panel().titleEditor.getText(), "Restored");
            // The window closes first, then the transport goes at the end of the pass, and only
            // then does open() replace the processor that both refer to.
            editor.reset();
        }
    }
}

TEST_F (RestoreIntoOpenWindow, ARestoreWhileTheWindowIsBeingMadeIsShown)
{
    TamberlinAudioProcessor other;
    other.settings.setLyricText (thirteenLines());
    const auto restored = HostState::savedBy (other);

    // The restore lands at a different moment of the window's construction each round.
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE (round);
        editor.reset();
        processor = std::make_unique<TamberlinAudioProcessor>();
        processor->settings.setLyricText ("one old line");

        // Holds the host thread back until the window is about to be made, so that the time taken
        // to start a thread does not decide when the restore lands.
        std::atomic<bool> started { false };
        std::thread host ([&] {
            while (! started)
                std::this_thread::yield();

            // The delay grows with the round, from none in round 0 to 78000 steps in round 39. The
            // counter is volatile so that the empty loop is not optimised away.
            for (volatile int spin = 0; spin < round * 2000; ++spin)
            {
            }

            processor->setStateInformation (restored.getData(), (int) restored.getSize());
        });

        started = true;
        editor = std::make_unique<TamberlinAudioProcessorEditor> (*processor);
        // The thread uses this round's locals and the processor by reference, so it must finish
        // before the round ends.
        host.join();

        // The restore may have landed before, during or after construction. Whichever it was, the
        // panel must end up with the restored text, either from the start or through a later tick.
        EXPECT_TRUE (runMessageLoopUntil ([this] { return panel().lyricsEditor.getText() == thirteenLines(); }));
    }
}
