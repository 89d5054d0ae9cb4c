// A line of text laid out in an area: drawn by JUCE in wrapped rows where its font covers it
// and it needs no shaping, laid out by the shaped layout otherwise.

#include "FallbackFontsLookAndFeel.h"
#include "TextLine.h"

#include <gtest/gtest.h>

namespace
{
// Makes the fallback-font look-and-feel JUCE's default for the length of a test. JUCE does not own
// it, so the destructor resets the default while the member still exists: a destructor's body runs
// before its members are destroyed. Declare it before the objects that lay out text.
struct DefaultLookAndFeel
{
    DefaultLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (&fallbackFonts); }
    ~DefaultLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    FallbackFontsLookAndFeel fallbackFonts;
};
} // namespace

TEST (TextLine, TakesTheShapedLayoutOnlyWhereJuceCannotDrawTheLine)
{
    DefaultLookAndFeel lookAndFeel;
    const juce::Font font ("DejaVu Sans", 30.0f, juce::Font::bold);
    const juce::Rectangle<int> area (0, 0, 800, 200);

    struct Case
    {
        const char* name;
        juce::String text;
        bool shaped;
    };

    const Case cases[] = {
        { "Latin the face has", "Count us in", false },
        { "accented Latin the face has", juce::String::fromUTF8 ("D\xc3\xa9j\xc3\xa0 vu"), false },
        { "Arabic, joined and right to left", juce::String::fromUTF8 ("\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7"), true },
        { "Hebrew, right to left", juce::String::fromUTF8 ("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"), true },
        { "Japanese, which the face lacks", juce::String::fromUTF8 ("\xe3\x81\x8b\xe3\x81\x9c"), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TextLine line;
        line.layOut (c.text, font, area);
        EXPECT_EQ (line.isShaped(), c.shaped);
        EXPECT_EQ (line.getRows().isEmpty(), c.shaped) << "JUCE's rows exist only for a line JUCE draws";
        EXPECT_EQ (line.getShapedLayout().isEmpty(), ! c.shaped) << "the shaped layout exists only for a shaped line";
    }
}

// The same TextLine is laid out three times with the same text and font, so only the area differs.
// A layout kept because the text had not changed would fail here.
TEST (TextLine, WrapsAgainWhenItsAreaChangesAndDrawsItsRows)
{
    DefaultLookAndFeel lookAndFeel;
    const juce::Font font ("DejaVu Sans", 30.0f, juce::Font::plain);
    const juce::String text ("The tune is something only walking feet can find");

    TextLine line;
    line.layOut (text, font, { 0, 0, 1600, 300 });
    EXPECT_EQ (line.getRows().size(), 1);

    line.layOut (text, font, { 0, 0, 300, 300 });
    EXPECT_GT (line.getRows().size(), 2);
    // Both sides are split into words again, so white space at the row breaks does not matter,
    // while a lost, moved or broken word does.
    EXPECT_EQ (juce::StringArray::fromTokens (line.getRows().joinIntoString (" "), false), juce::StringArray::fromTokens (text, false))
        << "every word, in order, none cut";

    for (const auto& row : line.getRows())
        EXPECT_LE (font.getStringWidthFloat (row), 300.0f) << row;

    // The width of 300 needed more than two rows above, and a second row of the 30-pixel font does
    // not fit into a height of 40, so the text has to be cut.
    line.layOut (text, font, { 0, 0, 300, 40 });
    ASSERT_EQ (line.getRows().size(), 1) << "an area one row high holds one row";
    EXPECT_TRUE (line.getRows()[0].endsWith ("...")) << "and says there is more";

    // The rows are painted in the current colour: dark pixels where there were none.
    juce::Image image (juce::Image::RGB, 300, 40, true);
    {
        // The Graphics object ends with this scope, so its drawing is finished before the pixels
        // are read.
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        line.paint (g, juce::Justification::centred);
    }

    auto lit = 0;

    // Faint, smoothed edges of letters stay below the threshold of 0.5 and are not counted. The
    // image starts out black, so each lit pixel comes from the text.
    for (auto y = 0; y < image.getHeight(); ++y)
        for (auto x = 0; x < image.getWidth(); ++x)
            lit += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;

    EXPECT_GT (lit, 100);
}

// The height is divided by the font's height and rounded down: 59 / 20 gives 2. Heights of 5 and 0
// would give no row and are raised to one.
TEST (TextLine, HasRoomForAsManyRowsAsTheFontsHeightFitsAndAlwaysOne)
{
    const juce::Font font (20.0f);
    EXPECT_EQ (TextLine::maximumRows (font, 100), 5);
    EXPECT_EQ (TextLine::maximumRows (font, 59), 2);
    EXPECT_EQ (TextLine::maximumRows (font, 5), 1);
    EXPECT_EQ (TextLine::maximumRows (font, 0), 1);
}
