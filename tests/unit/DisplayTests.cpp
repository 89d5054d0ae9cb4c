/*
 * Sets lyrics, colours and a play position on a processor and reads back what the display makes of
 * them: the text, fonts, bounds and colours of its two labels, their rows and the painted pixels.
 * Times and colours changed while the display exists are followed by refreshFromProcessor() before
 * anything is checked, while a new size is checked straight after setSize(). The wrapping tests
 * put text directly into the labels and measure the rows in the label's own font.
 */
#include "ChildSearch.h"
#include "DisplayModeComponent.h"
#include "LyricParser.h"
#include "TestTransport.h"

#include <gtest/gtest.h>

using tamberlin::test::TestTransport;

namespace
{
// The display's two labels: the current line above, the next line below.
juce::Label& currentLabel (DisplayModeComponent& display) { return tamberlin::test::childOfType<juce::Label> (display, 0, 2); }
juce::Label& nextLabel (DisplayModeComponent& display) { return tamberlin::test::childOfType<juce::Label> (display, 1, 2); }
} // namespace

TEST (Display, ShowsNothingWithoutAUsableTime)
{
    TamberlinAudioProcessor processor;
    processor.settings.setLyricText ("[00:00.00]zero\n[00:01.00]one");

    TestTransport playHead { processor };
    DisplayModeComponent display (processor);
    display.setSize (820, 670);

    struct Case
    {
        const char* name;
        bool hasPlayHead;
        bool hasPosition;
        juce::Optional<double> time;
        bool showsLines;
    };

    // The cases without a play head or position keep 0.5, a time that shows lines in the first
    // case, so only what is missing can blank the display. NaN has a case of its own because it
    // compares false with everything: a check for times below zero would let it through.
    const Case cases[] = {
        { "a usable time", true, true, 0.5, true },
        { "no play head", false, true, 0.5, false },
        { "no position", true, false, 0.5, false },
        { "no time", true, true, {}, false },
        { "negative time", true, true, -0.01, false },
        { "NaN time", true, true, std::numeric_limits<double>::quiet_NaN(), false },
        { "stopped host still follows the time", true, true, 1.5, true },
    };

    for (const auto& c : cases)
    {
        playHead.set (false, c.time);

        // Comes after set(), which has just given the play head a time.
        if (! c.hasPosition)
            playHead.setNoPosition();

        // Set in both directions each round, so that the play head taken away in one case is back
        // for the next.
        playHead.setAttached (c.hasPlayHead);
        display.refreshFromProcessor();

        // Either label is enough, since at 1.5 the last lyric line has begun and nothing follows
        // it. The display is shared by all cases: after the first one lines are on show, and the
        // next passes only if the refresh clears them.
        EXPECT_EQ (currentLabel (display).getText().isNotEmpty() || nextLabel (display).getText().isNotEmpty(), c.showsLines) << c.name;
    }
}

TEST (Display, SizesItsFontsAndBandFromItsHeight)
{
    TamberlinAudioProcessor processor;
    processor.settings.set (&StateCodec::Settings::fontColour, juce::Colour (0x20abcdef));
    DisplayModeComponent display (processor);

    struct Case
    {
        int height;
        float currentFont, nextFont;
        int band;
    };
    // The current font is 12% of the height, the next one 55% of that, and the band is the current
    // font's height in whole pixels: 670 gives 80.4, 44.22 and 80.
    const Case cases[] = { { 670, 80.4f, 44.22f, 80 }, { 470, 56.4f, 31.02f, 56 }, { 10, 1.2f, 0.66f, 1 } };

    for (const auto& c : cases)
    {
        display.setSize (820, c.height);
        EXPECT_NEAR (currentLabel (display).getFont().getHeight(), c.currentFont, 1.0e-3) << c.height;
        EXPECT_NEAR (nextLabel (display).getFont().getHeight(), c.nextFont, 1.0e-3) << c.height;
        EXPECT_TRUE (currentLabel (display).getFont().isBold());
        EXPECT_FALSE (nextLabel (display).getFont().isBold());
        // The band sits at the bottom and the current line takes all the rest, with no gap or
        // overlap: at 670 high, the band starts at 590.
        EXPECT_EQ (nextLabel (display).getBounds(), juce::Rectangle<int> (0, c.height - c.band, 820, c.band)) << c.height;
        EXPECT_EQ (currentLabel (display).getBounds(), juce::Rectangle<int> (0, 0, 820, c.height - c.band)) << c.height;
    }

    EXPECT_EQ (currentLabel (display).findColour (juce::Label::textColourId), juce::Colour (0x20abcdef));
    // The alpha is replaced, not scaled: 0x20 here and 0xff below both end as 0x99, which is 153
    // of 255, or 0.6.
    EXPECT_EQ (nextLabel (display).findColour (juce::Label::textColourId), juce::Colour (0x99abcdef)) << "dimmed, whatever the alpha";

    processor.settings.set (&StateCodec::Settings::fontColour, juce::Colour (0xff102030));
    display.refreshFromProcessor();
    EXPECT_EQ (currentLabel (display).findColour (juce::Label::textColourId), juce::Colour (0xff102030));
    EXPECT_EQ (nextLabel (display).findColour (juce::Label::textColourId), juce::Colour (0x99102030));
}

TEST (Display, PaintsTheProcessorsBackground)
{
    TamberlinAudioProcessor processor;
    processor.settings.set (&StateCodec::Settings::displayBackgroundColour, juce::Colour (0xff204060));
    DisplayModeComponent display (processor);
    display.setSize (200, 150);

    // At scale 1 the picture's pixels are the component's own coordinates.
    const auto image = display.createComponentSnapshot (display.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getPixelAt (2, 2), juce::Colour (0xff204060));
    // This point lies inside the current line's label, so it also shows that an empty label paints
    // nothing over the background.
    EXPECT_EQ (image.getPixelAt (100, 75), juce::Colour (0xff204060)) << "no lines: only the background";
}

namespace
{
/** The timed lines of a demo song, longest first. */
juce::StringArray longestLinesOf (const char* song)
{
    const auto parsed = LyricParser::parse (juce::File (TAMBERLIN_SOURCE_DIR "/examples").getChildFile (song).loadFileAsString());
    juce::StringArray lines;

    for (const auto& line : parsed.lines)
        lines.add (line.text);

    // The stable sort keeps lines of equal length in the song's order.
    std::stable_sort (lines.begin(), lines.end(), [] (const juce::String& a, const juce::String& b) { return a.length() > b.length(); });
    return lines;
}

/** Bands of rows holding text in a picture of the current line: a row of pixels holds text
    when any of it is bright. */
int countTextBands (const juce::Image& picture, juce::Rectangle<int> area)
{
    int bands = 0;
    bool inBand = false;

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        bool bright = false;

        // One bright pixel settles the row, so the scan across stops there.
        for (int x = area.getX(); x < area.getRight() && ! bright; ++x)
            bright = picture.getPixelAt (x, y).getBrightness() > 0.5f;

        // Counted only on the step from dark to bright: rows that are dark, bright, bright, dark,
        // bright make 2. Two lines of text therefore need a fully dark row of pixels between them,
        // and within a line some taller letter has to bridge the gap under the dot of an "i".
        bands += (bright && ! inBand) ? 1 : 0;
        inBand = bright;
    }

    return bands;
}
} // namespace

TEST (Display, ALongLineWrapsAtSpacesOntoTheRowsItsAreaHolds)
{
    TamberlinAudioProcessor processor;
    DisplayModeComponent display (processor);

    struct Size
    {
        int width, height;
    };

    // The smallest window the plug-in allows, the size it opens at, and a wide one.
    const Size sizes[] = { { 560, 470 }, { 820, 670 }, { 1600, 670 } };

    for (const auto* song : { "lantern-road.lrc", "clockwork-morning.lrc", "paper-boats.lrc" })
    {
        for (const auto& line : longestLinesOf (song))
        {
            for (const auto& size : sizes)
            {
                SCOPED_TRACE (juce::String (song) + ", " + line + " at " + juce::String (size.width) + " x " + juce::String (size.height));
                display.setSize (size.width, size.height);
                // The cast to a reference throws, and so fails the test, if the display's label is
                // of another type.
                auto& label = dynamic_cast<LyricLineLabel&> (currentLabel (display));
                label.setText (line, juce::dontSendNotification);

                const auto rows = label.getRows();
                // Text has only the width inside the label's border, so the rows are measured
                // against that.
                const auto rowWidth = (float) label.getBorderSize().subtractedFrom (label.getLocalBounds()).getWidth();

                if (line.isEmpty())
                {
                    EXPECT_TRUE (rows.isEmpty());
                    continue;
                }

                EXPECT_LE (rows.size(), label.getMaximumRows());
                // Joining with single blanks gives the line back only if each break fell on a
                // blank and no word was lost or replaced by an ellipsis.
                EXPECT_EQ (rows.joinIntoString (" "), line) << "every word on stage, none cut";

                for (const auto& row : rows)
                    EXPECT_LE (label.getFont().getStringWidthFloat (row), rowWidth) << row;

                // The first word of the next row, added with its blank, must overrun the width, or
                // the row was broken too early. The last row has no follower and is left out. A
                // next row of a single word is taken whole.
                for (int i = 0; i + 1 < rows.size(); ++i)
                    EXPECT_GT (label.getFont().getStringWidthFloat (rows[i] + " " + rows[i + 1].upToFirstOccurrenceOf (" ", false, false)),
                               rowWidth)
                        << "a row takes every word that fits";
            }
        }
    }
}

TEST (Display, OnlyALineLongerThanAllItsRowsIsCut)
{
    TamberlinAudioProcessor processor;
    DisplayModeComponent display (processor);
    display.setSize (560, 470);

    auto& current = dynamic_cast<LyricLineLabel&> (currentLabel (display));
    auto& next = dynamic_cast<LyricLineLabel&> (nextLabel (display));
    const auto tooLong = juce::String::repeatedString ("walking feet can find ", 40).trimEnd();

    current.setText (tooLong, juce::dontSendNotification);
    EXPECT_EQ (current.getRows().size(), current.getMaximumRows());
    EXPECT_TRUE (current.getRows()[current.getMaximumRows() - 1].endsWith (juce::String::charToString (0x2026))) << "the last row says there is more";

    next.setText ("The tune is something only walking feet can find", juce::dontSendNotification);
    // At this size the band is 56 pixels high and the next line's font 31.02, so a second row does
    // not fit.
    EXPECT_EQ (next.getMaximumRows(), 1) << "the next line keeps its one row";
    EXPECT_EQ (next.getRows().size(), 1);

    // A word wider than a whole row is broken inside, as the shaped layout breaks it.
    current.setText (juce::String::repeatedString ("m", 60), juce::dontSendNotification);
    EXPECT_GT (current.getRows().size(), 1);
    // Joined with nothing between, because a break inside a word uses up no blank: all 60 letters
    // must still be there, with no ellipsis.
    EXPECT_EQ (current.getRows().joinIntoString (""), juce::String::repeatedString ("m", 60));
}

TEST (Display, APictureOfTheDemosFirstLineShowsItsRowsWhole)
{
    TamberlinAudioProcessor processor;
    processor.settings.setLyricText (juce::File (TAMBERLIN_SOURCE_DIR "/examples/lantern-road.lrc").loadFileAsString());
    TestTransport playHead { processor };
    DisplayModeComponent display (processor);
    display.setSize (820, 670);

    playHead.set (true, 1.5);
    // The display takes up the new time only here, so this has to come before the text is read and
    // the picture taken.
    display.refreshFromProcessor();

    auto& current = dynamic_cast<LyricLineLabel&> (currentLabel (display));
    // Stops the test if another line is showing, since the rows and the picture would then say
    // nothing about this one.
    ASSERT_EQ (current.getText(), "Count us in, the road is dark and long");
    EXPECT_EQ (current.getRows().joinIntoString (" "), "Count us in, the road is dark and long");

    const auto picture = display.createComponentSnapshot (display.getLocalBounds(), true, 1.0f);
    // The search is limited to the current line's bounds, which keeps the next line's text out of
    // the count. Rows that touched or were painted outside the label would make the count differ.
    EXPECT_EQ (countTextBands (picture, current.getBounds()), current.getRows().size());
    // With a single row the comparison above would not test wrapping.
    EXPECT_GE (current.getRows().size(), 2);
}
