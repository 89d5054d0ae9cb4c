#include "AllocationCounter.h"
#include "FakePlayHead.h"
#include "LrcFile.h"
#include "TamberlinAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

namespace
{
juce::String makeLyrics (int numLines)
{
    juce::String text ("[ti:Lantern Song]\n[ar:The Wrenfield Choir]\n[al:Demo Sessions]\n");

    for (int i = 0; i < numLines; ++i)
        text << juce::String::formatted ("[%02d:%02d.%02d]", (i * 3 / 60) % 100, (i * 3) % 60, i % 100)
             << "We carry what we can and leave the rest behind\n";

    return text;
}

void displayTickWithNothingToChange (benchmark::State& state)
{
    TamberlinAudioProcessor processor;
    tamberlin::test::FakePlayHead playHead (true, 12.0);
    processor.setPlayHead (&playHead);
    processor.settings.setLyricText (makeLyrics (80));

    DisplayModeComponent display (processor);
    display.setSize (820, 670);
    display.refreshFromProcessor();

    // Counted from after the first refresh, so that building the initial display doesn't weigh on
    // the figure per tick.
    const auto allocationsBefore = AllocationCounter::count();

    for (auto _ : state)
        display.refreshFromProcessor();

    state.counters["allocations per tick"] = AllocationCounter::perIteration (allocationsBefore);
    processor.setPlayHead (nullptr);
}

BENCHMARK (displayTickWithNothingToChange)->Unit (benchmark::kMicrosecond);

// What building the display's two fonts alone allocates, to compare with a whole tick.
void displayFontsAlone (benchmark::State& state)
{
    // JUCE's placeholder name for the default sans-serif font. The string is made before the count
    // starts, so its own allocation is left out.
    const juce::String family ("<Sans-Serif>");
    const auto allocationsBefore = AllocationCounter::count();

    for (auto _ : state)
    {
        juce::Font current (family, 80.4f, juce::Font::bold);
        juce::Font next (family, 44.22f, juce::Font::plain);
        benchmark::DoNotOptimize (current);
        benchmark::DoNotOptimize (next);
    }

    state.counters["allocations per pair"] = AllocationCounter::perIteration (allocationsBefore);
}

BENCHMARK (displayFontsAlone)->Unit (benchmark::kMicrosecond);

void openEditor (benchmark::State& state)
{
    TamberlinAudioProcessor processor;
    processor.settings.setLyricText (makeLyrics (80));

    // Each iteration constructs and destroys an editor without painting it, so the time covers
    // both ends of its life.
    for (auto _ : state)
        TamberlinAudioProcessorEditor editor (processor);
}

BENCHMARK (openEditor)->Unit (benchmark::kMillisecond);

void lyricKeystroke (benchmark::State& state)
{
    TamberlinAudioProcessor processor;
    processor.settings.setLyricText (makeLyrics ((int) state.range (0)));

    EditModeComponent panel (processor);
    panel.setSize (820, 670);
    // With the caret at the end, the typed characters extend the song instead of splitting its
    // first tag.
    panel.lyricsEditor.setCaretPosition (panel.lyricsEditor.getTotalNumChars());

    // Typed as words and lines: a single word that grows without end makes JUCE's editor break
    // it character by character, which would be measured instead.
    int keys = 0;

    for (auto _ : state)
    {
        // The insertion runs with the clock stopped, so only the panel's own response to the
        // changed text is measured.
        state.PauseTiming();
        ++keys;
        // Keys 1 to 4 type x, key 5 a space and key 40 a line break. The test for 40 must come
        // first, because 40 is also a multiple of 5.
        panel.lyricsEditor.insertTextAtCaret (keys % 40 == 0 ? "\n" : keys % 5 == 0 ? " "
                                                                                    : "x");
        state.ResumeTiming();

        // Called directly, so the handler runs inside the timed section and needs no message loop.
        panel.textEditorTextChanged (panel.lyricsEditor);
    }
}

BENCHMARK (lyricKeystroke)->Arg (80)->Arg (2000)->Unit (benchmark::kMicrosecond);

void titleKeystroke (benchmark::State& state)
{
    TamberlinAudioProcessor processor;
    processor.settings.setLyricText (makeLyrics ((int) state.range (0)));

    EditModeComponent panel (processor);
    panel.setSize (820, 670);
    juce::String title ("Lantern Song");

    for (auto _ : state)
    {
        // The title grows each time, so every update has a new value to write into the tag.
        title << "x";
        panel.updateMetadataTagInBuffer ("ti", title);
    }
}

BENCHMARK (titleKeystroke)->Arg (2000)->Unit (benchmark::kMillisecond);
} // namespace
// For reference: what JUCE's text editor itself costs on the 2,000-line text, which bounds
// every edit that changes the lyric editor's contents.
namespace
{
void textEditorSetText (benchmark::State& state)
{
    TamberlinAudioProcessor processor;
    EditModeComponent panel (processor);
    panel.setSize (820, 670);
    auto text = makeLyrics (2000);

    for (auto _ : state)
    {
        // The text must differ from what the editor holds, since JUCE's setText skips the work for
        // identical contents. Passing false keeps change messages from being sent.
        text << "x";
        panel.lyricsEditor.setText (text, false);
    }
}

BENCHMARK (textEditorSetText)->Unit (benchmark::kMillisecond);

void textEditorInsertCharacter (benchmark::State& state)
{
    TamberlinAudioProcessor processor;
    processor.settings.setLyricText (makeLyrics (2000));
    EditModeComponent panel (processor);
    panel.setSize (820, 670);

    // Here the insertion itself is timed, the part that lyricKeystroke leaves out.
    for (auto _ : state)
        panel.lyricsEditor.insertTextAtCaret ("x");
}

BENCHMARK (textEditorInsertCharacter)->Unit (benchmark::kMillisecond);
} // namespace

// The largest file "Load LRC" takes, from the click's answer to the panel drawn with it, and a
// keystroke in it then: what a file chosen by mistake costs the host's GUI thread at most. Args:
// the file's size in KiB, and 1 for a file of words as long as a file may hold (the worst case
// for JUCE's text editor), 0 for lyric lines.
namespace
{
/** A file of lyric lines, or with `longWords` of words as long as a file may hold. */
juce::File writeLyricsFile (const juce::TemporaryFile& file, int kibibytes, bool longWords)
{
    auto text = makeLyrics (1);
    const auto more = longWords ? juce::String::repeatedString ("w", LrcFile::longestWord) + "\n"
                                : makeLyrics (200).fromFirstOccurrenceOf ("[al:Demo Sessions]\n", false, false);

    while (text.getNumBytesAsUTF8() < (size_t) kibibytes * 1024)
        text << more;

    file.getFile().replaceWithText (text.substring (0, kibibytes * 1024), false, false, "\n");
    return file.getFile();
}

void loadAndShowFile (benchmark::State& state)
{
    const juce::TemporaryFile temporary (".lrc");
    const auto file = writeLyricsFile (temporary, (int) state.range (0), state.range (1) != 0);
    TamberlinAudioProcessor processor;
    EditModeComponent panel (processor);
    panel.setSize (820, 670);

    for (auto _ : state)
    {
        panel.lrcFileActions.load (file);
        benchmark::DoNotOptimize (panel.createComponentSnapshot (panel.getLocalBounds()));
    }

    state.counters["characters"] = (double) panel.lyricsEditor.getTotalNumChars();
}

BENCHMARK (loadAndShowFile)->Args ({ 256, 0 })->Args ({ 256, 1 })->Unit (benchmark::kMillisecond);

void keystrokeInLoadedFile (benchmark::State& state)
{
    const juce::TemporaryFile temporary (".lrc");
    const auto file = writeLyricsFile (temporary, (int) state.range (0), state.range (1) != 0);
    TamberlinAudioProcessor processor;
    EditModeComponent panel (processor);
    panel.setSize (820, 670);
    panel.lrcFileActions.load (file);
    panel.lyricsEditor.setCaretPosition (panel.lyricsEditor.getTotalNumChars());
    int keys = 0;

    for (auto _ : state)
    {
        ++keys;
        panel.lyricsEditor.insertTextAtCaret (keys % 40 == 0 ? "\n" : keys % 5 == 0 ? " "
                                                                                    : "x");
        panel.textEditorTextChanged (panel.lyricsEditor);
    }
}

BENCHMARK (keystrokeInLoadedFile)->Args ({ 256, 0 })->Args ({ 256, 1 })->Unit (benchmark::kMillisecond);
} // namespace
