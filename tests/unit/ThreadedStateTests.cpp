// A host may save and restore the state on a thread of its own while the user edits, and the
// window's timer shows each restore. Built with ThreadSanitizer, this shows that the settings'
// store keeps the two apart.

#include "LyricParser.h"
#include "TamberlinAudioProcessorEditor.h"
#include "TestTransport.h"

#include <gtest/gtest.h>

#include <thread>

using tamberlin::test::deliverPendingMessages;
using tamberlin::test::runMessageLoopPastTimer;
using tamberlin::test::TestTransport;

TEST (ThreadedState, StateCallsFromAnotherThreadWhileTheUserEdits)
{
    TamberlinAudioProcessor processor;
    TestTransport playHead { processor };
    playHead.set (true, 1.0);

    TamberlinAudioProcessorEditor editor (processor);
    auto& panel = editor.getEditModeComponent();
    auto& display = editor.getDisplayModeComponent();

    std::atomic<bool> done { false };
    std::atomic<int> stateCalls { 0 };

    std::thread host ([&] {
        juce::MemoryBlock block;

        while (! done)
        {
            processor.getStateInformation (block);
            processor.setStateInformation (block.getData(), (int) block.getSize());
            ++stateCalls;
        }
    });

    for (int i = 0; i < 200; ++i)
    {
        panel.lyricsEditor.insertTextAtCaret (juce::String::formatted ("[00:%02d.00]line %d\n", i % 60, i));
        panel.titleEditor.setText ("Title " + juce::String (i), true);
        panel.sizeCombo.setText (juce::String (10 + i % 30), juce::sendNotification);
        playHead.set (true, i * 0.5);
        panel.insertTimeButton.triggerClick();
        deliverPendingMessages();

        display.refreshFromProcessor();
        panel.refreshFromProcessor();

        // Now and then long enough for the window's own timer, which shows the host's restores.
        if (i % 20 == 0)
            runMessageLoopPastTimer (2 * ModeSwitch::tickMs);
    }

    done = true;
    host.join();

    EXPECT_GT (stateCalls.load(), 10);

    const auto settings = processor.settings.read();
    EXPECT_EQ (settings.parsedLyrics->lines.size(), LyricParser::parse (settings.rawLyricText).lines.size())
        << "the lyric model matches its text";
}

TEST (ThreadedState, OpeningAndClosingTheEditorLeavesNothingBehind)
{
    for (int instance = 0; instance < 4; ++instance)
    {
        TamberlinAudioProcessor processor (&TamberlinAudioProcessorEditor::make);
        processor.settings.setLyricText ("[ti:Leak]\n[00:01.00]check");

        for (int cycle = 0; cycle < 100; ++cycle)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            editor->setSize (700 + cycle, 500);
            // As a host's wrapper does before it deletes the window.
            processor.editorBeingDeleted (editor.get());
        }
    }
}

TEST (ThreadedState, AStateCallIsNotHeldUpByAParseInProgress)
{
    juce::WaitableEvent parsing, mayFinish;
    std::atomic<bool> setterDone { false };
    std::thread::id editingThread;

    // A parse that waits, on the window's thread only, until the test lets it finish: as a long
    // song's parse takes its time.
    SettingsStore store ([&] (const juce::String& text) {
        if (std::this_thread::get_id() == editingThread)
        {
            parsing.signal();
            mayFinish.wait (10000);
        }

        return LyricParser::parse (text);
    });

    juce::WaitableEvent go;
    std::thread window ([&] {
        go.wait (10000);
        store.setLyricText ("[00:01.00]typed");
        setterDone = true;
    });
    editingThread = window.get_id();
    go.signal();

    ASSERT_TRUE (parsing.wait (10000)) << "the setter is parsing";

    // A host's state calls meanwhile, on another thread.
    const auto saved = store.read();
    StateCodec::Restored restored;
    restored.rawLyricText = "[00:02.00]restored";
    const auto restoredChanged = store.restore (restored);
    const auto heldUp = setterDone.load();

    mayFinish.signal();
    window.join();

    EXPECT_FALSE (heldUp) << "the state calls returned while the parse was still going on";
    EXPECT_EQ (saved.rawLyricText, "") << "and saw the state as it was before the edit";
    EXPECT_TRUE (restoredChanged);
    EXPECT_EQ (store.read().rawLyricText, "[00:01.00]typed") << "the edit, made after the restore and asking nothing of it, comes last";
}
