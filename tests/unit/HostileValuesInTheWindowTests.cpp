// A saved state can carry values the window never produces itself: sizes that are not numbers
// or absurdly large, huge names and texts, colour texts that are no colours. Each must open,
// refresh and paint the window, and still round-trip through the state unchanged.

#include "HostState.h"
#include "TamberlinAudioProcessorEditor.h"
#include "TestTransport.h"

#include <gtest/gtest.h>

using tamberlin::test::TestTransport;

namespace
{
// The value goes in as it is, without escaping, so a caller must pass text that is already valid
// inside a double-quoted XML attribute. The leading space lets results be joined, as the colours
// case does with three of them.
juce::String attribute (const juce::String& name, const juce::String& value)
{
    return " " + name + "=\"" + value + "\"";
}

juce::String songWithLines (int numLines, int charactersPerLine)
{
    std::string line ((size_t) charactersPerLine, ' ');

    // Each seventh position keeps its space, giving words of six letters: positions 0 to 5 are
    // "abcdef", 6 is a space, 7 is "h".
    for (size_t i = 0; i < line.size(); ++i)
        if (i % 7 != 6)
            line[i] = (char) ('a' + i % 26);

    juce::MemoryOutputStream out;

    for (int i = 0; i < numLines; ++i)
        out << juce::String::formatted ("[%02d:%02d.00]", (i / 60) % 100, i % 60) << line.c_str() << "&#10;";

    return out.toString();
}
} // namespace

TEST (HostileValuesInTheWindow, OpenRefreshPaintAndRoundTrip)
{
    struct Case
    {
        const char* name;
        juce::String attributes;
        float editorFontHeight; // 0 where any usable height will do
    };

    const Case cases[] = {
        { "size not a number", attribute ("editFontSize", "+nant"), 16.0f },
        { "size infinite", attribute ("editFontSize", "inf"), 0.0f },
        { "size minus infinity", attribute ("editFontSize", "-inf"), 6.0f },
        { "size 0", attribute ("editFontSize", "0"), 6.0f },
        { "size negative", attribute ("editFontSize", "-5"), 6.0f },
        { "size 1e30", attribute ("editFontSize", "1e30"), 0.0f },
        { "font family of 100,000 characters", attribute ("fontFamily", juce::String::repeatedString ("Font ", 20000)), 0.0f },
        { "colours that are no colours", attribute ("fontColour", "not a colour") + attribute ("textEditorBackgroundColour", "") + attribute ("displayBackgroundColour", "#1234567890abcdefXYZ"),
          0.0f },
        { "16 MB of lyrics", attribute ("rawLyricText", songWithLines (400000, 30)), 0.0f },
        { "one line of 1 MB", attribute ("rawLyricText", songWithLines (1, 1 << 20)), 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto start = juce::Time::getMillisecondCounterHiRes();

        TamberlinAudioProcessor processor;
        const auto block = HostState::makePluginBlock ("<TamberlinState" + c.attributes + "/>");
        processor.setStateInformation (block.getData(), (int) block.getSize());

        // The state goes through a second processor and is saved again, so a size corrected on
        // loading or saving would show up as differing bytes. This runs before a window exists.
        const auto saved = HostState::savedBy (processor);
        TamberlinAudioProcessor reopened;
        reopened.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_TRUE (HostState::savedBy (reopened) == saved) << "the stored value is kept as it was";

        TestTransport transport { processor };
        const auto& lines = processor.settings.read().parsedLyrics->lines;
        // Aims at a line in the middle so that there is a current line to paint. A single line
        // gives index 0, and a song without lines falls back to one second.
        transport.set (true, lines.empty() ? 1.0 : lines[lines.size() / 2].time);

        {
            // The inner scope destroys the window before the processor it refers to, and before
            // the time is taken for the printout.
            TamberlinAudioProcessorEditor editor (processor);
            auto& panel = editor.getEditModeComponent();
            auto& display = editor.getDisplayModeComponent();

            panel.refreshFromProcessor();
            const auto height = panel.lyricsEditor.getFont().getHeight();
            EXPECT_TRUE (std::isfinite (height) && height > 0.0f) << height;

            // Letters fail here, so "nan", "inf" or an exponent cannot be shown. An empty box
            // passes.
            EXPECT_TRUE (panel.sizeCombo.getText().containsOnly ("-0123456789")) << panel.sizeCombo.getText();

            if (c.editorFontHeight > 0.0f)
            {
                EXPECT_EQ (height, c.editorFontHeight);
                EXPECT_EQ (panel.sizeCombo.getText(), juce::String ((int) c.editorFontHeight)) << "the box shows the size in use";
            }

            const auto edit = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
            EXPECT_TRUE (edit.isValid());

            display.setVisible (true);
            const auto shown = display.createComponentSnapshot (display.getLocalBounds(), true, 1.0f);
            EXPECT_TRUE (shown.isValid());
        }

        std::cout << "[          ] " << c.name << ": " << juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - start) << " ms\n";
    }
}
