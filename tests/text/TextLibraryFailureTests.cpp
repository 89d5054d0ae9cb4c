// A text library that cannot be loaded (a plug-in copied to another system, a library one
// version older) costs the host nothing: the text is drawn as JUCE draws it alone, the panel's
// notice and the error stream say why, and the process goes on.

#include "FallbackFontsLookAndFeel.h"
#include "MissingFontNotice.h"
#include "TextLibraries.h"
#include "TextLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
/** Lays out and paints a line of Latin and Arabic with FriBidi missing; what went wrong, or
    nothing. */
std::string drawWithoutFriBidi()
{
    // Before anything has loaded FriBidi: the test runs in a process of its own.
    TextLibraries::useSonameForTesting (TextLibraries::fribidi, "libtamberlin-no-such-library.so.0");

    FallbackFontsLookAndFeel fallbackFonts;
    juce::LookAndFeel::setDefaultLookAndFeel (&fallbackFonts);
    const auto text = juce::String::fromUTF8 ("Count us in \xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7");

    TextLine line;
    line.layOut (text, juce::Font ("DejaVu Sans", 30.0f, juce::Font::plain), { 0, 0, 600, 60 });

    juce::Image image (juce::Image::RGB, 600, 60, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        line.paint (g, juce::Justification::centred);
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    auto lit = 0;

    for (auto y = 0; y < image.getHeight(); ++y)
        for (auto x = 0; x < image.getWidth(); ++x)
            lit += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;

    if (line.isShaped())
        return "the line was to be shaped without the libraries";

    if (lit < 200)
        return "the Latin words were not drawn";

    const auto notice = MissingFontNotice::describe (text);

    if (! notice.contains ("can't load libtamberlin-no-such-library.so.0"))
        return "the notice does not say so: " + notice.toStdString();

    if (TextLibraries::available ({ TextLibraries::fribidi }))
        return "the library counts as available";

    return {};
}
} // namespace

TEST (TextLibraryFailure, AMissingLibraryLeavesLatinDrawnANoticeAndTheProcessAlive)
{
    // Run again from the start in a process of its own, where nothing has loaded the libraries.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            const auto failure = drawWithoutFriBidi();
            std::fprintf (stderr, "%s\n", failure.empty() ? "drawn" : failure.c_str());
            std::exit (failure.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode (0),
        "Tamberlin draws text without its text libraries, as JUCE draws it alone: libtamberlin-no-such-library.so.0(.|\n)*drawn");
}
