/*
 * Times the display and the editor with text that needs shaping or fallback fonts. The cases
 * separate the stages of the work: a tick that finds nothing new, a line change with layout and
 * paint, the layout alone, and a whole editor opened on a long song. Painting goes to an in-memory
 * image, so no window on the desktop is involved.
 */
#include "FakePlayHead.h"
#include "FallbackFontsLookAndFeel.h"
#include "TamberlinAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

namespace
{
// About 200 characters of Hebrew, Arabic, Chinese, Devanagari, Thai and Latin in one line.
juce::String mixedLine (int variant)
{
    const auto piece = juce::String::fromUTF8 ("שלום עולם Tamberlin مرحبا بالعالم 月光照在河面上 नमस्ते दुनिया สวัสดี ");
    juce::String line;

    // Whole pieces are added until there are at least 200 characters, then the text is cut to 199
    // and a digit is added. Variant 12 ends in 2, so successive variants differ while the length
    // stays at 200.
    while (line.length() < 200)
        line << piece;

    return line.substring (0, 199) + juce::String (variant % 10);
}

juce::String chineseSong (int numLines)
{
    const auto words = juce::String::fromUTF8 ("月光照在河面上，我们一起唱到天明");
    juce::String text ("[ti:月光]\n");

    for (int i = 0; i < numLines; ++i)
        text << juce::String::formatted ("[%02d:%02d.%02d]", (i * 3 / 60) % 100, (i * 3) % 60, i % 100) << words << "\n";

    return text;
}

// As the display shows the current line in its 820 × 670 window.
void setUpAsCurrentLine (LyricLineLabel& label)
{
    label.setJustificationType (juce::Justification::centred);
    label.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 80.4f, juce::Font::bold));
    label.setSize (820, 530);
}

// A display tick while a shaped line is showing: the layout is kept, not redone.
void displayTickShapedLineUnchanged (benchmark::State& state)
{
    // Declared first so that the shared look and feel outlives the components that draw with it.
    juce::SharedResourcePointer<FallbackFontsLookAndFeel> fonts;
    TamberlinAudioProcessor processor;
    tamberlin::test::FakePlayHead playHead (true, 1.5);
    processor.setPlayHead (&playHead);
    // The play head's 1.5 lies between the two times, so the first line is current and stays so
    // through the loop.
    processor.settings.setLyricText ("[00:01.00]" + mixedLine (0) + "\n[00:02.00]" + mixedLine (1));

    DisplayModeComponent display (processor);
    display.setSize (820, 670);
    display.refreshFromProcessor();
    juce::Image image (juce::Image::RGB, 820, 670, true);
    juce::Graphics g (image);
    // One refresh and one paint before the loop keep the first layout out of the measured ticks.
    display.paintEntireComponent (g, false);

    for (auto _ : state)
        display.refreshFromProcessor();

    processor.setPlayHead (nullptr);
}

BENCHMARK (displayTickShapedLineUnchanged)->Unit (benchmark::kMicrosecond);

// A new current line of 200 mixed-script characters: laid out and painted.
void displayLineChangeMixedScripts (benchmark::State& state)
{
    juce::SharedResourcePointer<FallbackFontsLookAndFeel> fonts;
    LyricLineLabel label;
    setUpAsCurrentLine (label);
    juce::Image image (juce::Image::RGB, 820, 530, true);
    juce::Graphics g (image);
    int variant = 0;

    for (auto _ : state)
    {
        // The variant goes up each time, so the label never gets the text it already holds.
        // Building the string is part of the measured time.
        label.setText (mixedLine (++variant), juce::dontSendNotification);
        label.paintEntireComponent (g, false);
    }
}

BENCHMARK (displayLineChangeMixedScripts)->Unit (benchmark::kMillisecond);

// The layout alone, without the painting.
void displayLineLayoutMixedScripts (benchmark::State& state)
{
    juce::SharedResourcePointer<FallbackFontsLookAndFeel> fonts;
    LyricLineLabel label;
    setUpAsCurrentLine (label);
    int variant = 0;

    for (auto _ : state)
    {
        label.setText (mixedLine (++variant), juce::dontSendNotification);
        // Asking for the glyph count makes the label provide its layout without painting, and
        // DoNotOptimize keeps the compiler from dropping the result.
        benchmark::DoNotOptimize (label.getShapedLayout().getGlyphs().size());
    }
}

BENCHMARK (displayLineLayoutMixedScripts)->Unit (benchmark::kMillisecond);

// Opening the window on a long song in Chinese.
void openEditorChineseSong (benchmark::State& state)
{
    TamberlinAudioProcessor processor;
    processor.settings.setLyricText (chineseSong ((int) state.range (0)));

    for (auto _ : state)
    {
        // The editor lives for one iteration, so its destruction is timed along with its
        // construction and first paint.
        TamberlinAudioProcessorEditor editor (processor);
        juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g (image);
        editor.paintEntireComponent (g, false);
    }
}

BENCHMARK (openEditorChineseSong)->Arg (2000)->Unit (benchmark::kMillisecond);
} // namespace
