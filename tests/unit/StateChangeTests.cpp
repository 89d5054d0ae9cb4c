// The host learns of every change the singer makes, so that it asks to save the project, and of
// nothing else: not of a window opening, nor of a state it restored itself.

#include "StateChangeCounter.h"
#include "TamberlinAudioProcessorEditor.h"
#include "TestTransport.h"

#include <gtest/gtest.h>

#include <optional>

using tamberlin::test::deliverPendingMessages;
using tamberlin::test::runMessageLoopPastTimer;
using tamberlin::test::StateChangeCounter;
using tamberlin::test::TestTransport;

namespace
{
// The editor, play head and counter are built on the processor, which is declared first and so is
// destroyed last.
struct StateChanges : ::testing::Test
{
    TamberlinAudioProcessor processor;
    TestTransport playHead { processor };
    StateChangeCounter counter { processor };
    std::unique_ptr<TamberlinAudioProcessorEditor> editor;
    juce::TemporaryFile song { ".lrc" };

    void SetUp() override
    {
        // The starting text is stored and its messages delivered before the count is zeroed, so
        // its own report cannot leak into a test.
        processor.settings.setLyricText ("[ti:Before]\n[00:01.00]first");
        ASSERT_TRUE (deliverPendingMessages());
        counter.changes = 0;

        // The window opens after the zeroing, so a report caused by opening it stays in the count
        // and the first check of a test can see it.
        editor = std::make_unique<TamberlinAudioProcessorEditor> (processor);
        ASSERT_TRUE (song.getFile().replaceWithText ("[ti:Loaded]\n[00:02.00]second"));
    }

    void TearDown() override
    {
        // The window closes before the flag is read, so the check also covers whatever closing
        // sets off.
        editor.reset();
        EXPECT_FALSE (counter.offMessageThread.load());
    }

    EditModeComponent& panel() { return editor->getEditModeComponent(); }
};
} // namespace

TEST_F (StateChanges, EachEditTellsTheHostOnce)
{
    struct Case
    {
        const char* name;
        std::function<void()> edit;
    };

    // The cases run in this order on one window and one processor, so each edit works on what the
    // earlier ones left behind. Loading the file, for instance, replaces the lyrics typed above
    // it.
    const Case cases[] = {
        { "a keystroke in the lyrics", [&] { panel().lyricsEditor.insertTextAtCaret ("x"); } },
        { "a word typed in one go", [&] {
             // No messages are delivered between the four letters, so a count of one shows that a
             // burst of changes is merged into one report.
             for (auto* letter : { "w", "o", "r", "d" })
                 panel().lyricsEditor.insertTextAtCaret (letter);
         } },
        { "a song field", [&] { panel().titleEditor.insertTextAtCaret ("!"); } },
        { "Insert Time", [&] {
             playHead.set (false, 3.0);
             panel().insertTimeButtonClicked();
         } },
        { "a file loaded", [&] { panel().lrcFileActions.load (song.getFile()); } },
        { "the font", [&] { panel().fontCombo.setText ("No Such Typeface", juce::sendNotificationSync); } },
        { "the size", [&] { panel().sizeCombo.setText ("40", juce::sendNotificationSync); } },
    };

    ASSERT_TRUE (runMessageLoopPastTimer (200));
    EXPECT_EQ (counter.changes.load(), 0) << "opening the window and letting it tick changes nothing";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The generation tells an edit that never arrived from one that arrived unreported: both
        // would leave the count at 0.
        const auto generation = processor.settings.read().generation;
        counter.changes = 0;

        c.edit();
        ASSERT_TRUE (deliverPendingMessages());
        // JUCE text editors announce a change through a posted message, so the edit may reach the
        // settings only in the first round. The second round delivers what that handling posted in
        // turn.
        ASSERT_TRUE (deliverPendingMessages());

        EXPECT_NE (processor.settings.read().generation, generation) << "the edit reached the settings";
        EXPECT_EQ (counter.changes.load(), 1);
    }
}

TEST_F (StateChanges, ARestoreOrAnEditThatChangesNothingIsNotReported)
{
    // The state is made by a second processor, so preparing it cannot touch the counter.
    juce::MemoryBlock state;
    TamberlinAudioProcessor other;
    other.settings.setLyricText ("[ti:Restored]\n[00:03.00]third");
    other.getStateInformation (state);

    processor.setStateInformation (state.getData(), (int) state.getSize());
    // The title comes only from the [ti:] tag, and seeing it proves that the window has refilled
    // its fields. Counting earlier could miss a field that sends its new content back as an edit.
    ASSERT_TRUE (tamberlin::test::runMessageLoopUntil ([&] { return panel().titleEditor.getText() == "Restored"; }))
        << "the window shows the restore";
    ASSERT_TRUE (runMessageLoopPastTimer (100));
    EXPECT_EQ (counter.changes.load(), 0) << "the host knows its own restore";

    // Both take the normal route of an edit, one through the combo box and one straight into the
    // store, but with the value already held.
    panel().sizeCombo.setText (panel().sizeCombo.getText(), juce::sendNotificationSync);
    processor.settings.setLyricText (processor.settings.read().rawLyricText);
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_EQ (counter.changes.load(), 0) << "a value stored again as it was";
}

// The store is used without a processor or window, and the count is read right after each
// operation with no message delivery, so onChange has to be called before the operation returns.
TEST (StateChangesInTheStore, EveryOperationButARestoreReports)
{
    SettingsStore store;
    int reports = 0;
    store.onChange = [&reports] { ++reports; };

    struct Case
    {
        const char* name;
        std::function<bool()> operation;
        int reported;
    };

    const auto restored = [] {
        StateCodec::Restored r;
        r.rawLyricText = "[00:01.00]restored";
        return r;
    }();

    // All cases share one store, so order matters: the second repeats the first's text, and the
    // last needs the restore before it. Each operation returns true when it went as expected,
    // hence the negation where a refusal is wanted.
    const Case cases[] = {
        { "lyric text", [&] { return store.setLyricText ("[00:01.00]a"); }, 1 },
        { "the same lyric text", [&] { return store.setLyricText ("[00:01.00]a"); }, 0 },
        { "song field", [&] { return store.setSongInfo ("ti", "Title"); }, 1 },
        { "file loaded", [&] { store.loadLyricText ("[ar:Someone]"); return true; }, 1 },
        { "colour", [&] { return store.set (&StateCodec::Settings::fontColour, juce::Colour (0xff123456)); }, 1 },
        { "restore", [&] { return store.restore (restored); }, 0 },
        { "a change refused after a restore", [&] { return ! store.setLyricText ("late", juce::uint32 (0)); }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        reports = 0;
        EXPECT_TRUE (c.operation());
        EXPECT_EQ (reports, c.reported);
    }
}

TEST_F (StateChanges, ConvertTimingFromTheHeaderMenuIsAnEditTheHostIsToldOf)
{
    // Builds the menu afresh on each call, so the answer reflects the current text. An empty
    // optional means the item is absent, which neither expected value matches, so a lost item is
    // not mistaken for a disabled one.
    const auto itemEnabled = [this] {
        const auto menu = editor->makeHeaderMenu();

        for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
            if (items.getItem().itemID == TamberlinAudioProcessorEditor::convertTimingItem)
                return std::optional<bool> (items.getItem().isEnabled);

        return std::optional<bool>();
    };

    ASSERT_EQ (itemEnabled(), std::optional<bool> (false)) << "a text in the plug-in's own form has nothing to convert";

    // As pasted from a web page.
    panel().lyricsEditor.setText ("[ti:Pasted]\n[00:04][00:12]La la\n[00:08.250]<00:08.250>Oh <00:09.000>yeah", true);
    ASSERT_TRUE (deliverPendingMessages());
    ASSERT_EQ (itemEnabled(), std::optional<bool> (true));
    counter.changes = 0;

    editor->performMenuItem (TamberlinAudioProcessorEditor::convertTimingItem);
    ASSERT_TRUE (deliverPendingMessages());
    ASSERT_TRUE (deliverPendingMessages());

    // The line stamped 00:04 and 00:12 becomes two, sorted around the one at 8.25 seconds. Stamps
    // end up with two decimals, so 00:04 gains them and 08.250 loses a digit, and the word stamps
    // in angle brackets go.
    const auto converted = "[ti:Pasted]\n[00:04.00]La la\n[00:08.25]Oh yeah\n[00:12.00]La la";
    EXPECT_EQ (processor.settings.read().rawLyricText, converted);
    EXPECT_EQ (panel().lyricsEditor.getText(), converted);
    ASSERT_EQ (processor.settings.read().parsedLyrics->lines.size(), 3u);
    EXPECT_EQ (processor.settings.read().parsedLyrics->lines[1].text, "Oh yeah");
    EXPECT_EQ (counter.changes.load(), 1);
    EXPECT_EQ (itemEnabled(), std::optional<bool> (false));
}
