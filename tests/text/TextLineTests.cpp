// A line of text laid out in an area: drawn by JUCE in wrapped rows where its font covers it
// and it needs no shaping, laid out by the shaped layout otherwise.

#include "FallbackFontsLookAndFeel.h"
#include "GlyphFallbackTypeface.h"
#include "LineWrapping.h"
#include "PangoWarnings.h"
#include "TextLine.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Makes the fallback look-and-feel JUCE's default for as long as a test's scope lasts. The
// destructor's body runs before the member is destroyed, so JUCE lets go of the look-and-feel
// while it still exists. Declare it first in a test: fonts and lines made after it are then
// destroyed before it.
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
        // Pango refuses a line whose UTF-8 encodes a surrogate.
        { "Arabic with a surrogate among it", juce::String::fromUTF8 ("\xd9\x85\xd8\xb1") + juce::String::charToString (0xd800) + juce::String::fromUTF8 ("\xd8\xad"), true },
    };

    // The watch has to start before the first layout, or a warning given there would go uncounted.
    tamberlin::test::PangoWarnings::watch();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new line for each case, so that no rows or shaped layout can be left over from the
        // case before.
        TextLine line;
        line.layOut (c.text, font, area);
        EXPECT_EQ (tamberlin::test::PangoWarnings::seen(), 0) << "Pango takes the line as it is given";
        EXPECT_EQ (line.isShaped(), c.shaped);
        // The two results exclude each other, so `shaped` serves directly as the expected
        // emptiness: for "Count us in" it is false, which asks for rows and for an empty shaped
        // layout.
        EXPECT_EQ (line.getRows().isEmpty(), c.shaped) << "JUCE's rows exist only for a line JUCE draws";
        EXPECT_EQ (line.getShapedLayout().isEmpty(), ! c.shaped) << "the shaped layout exists only for a shaped line";
    }
}

TEST (TextLine, WrapsAgainWhenItsAreaChangesAndDrawsItsRows)
{
    DefaultLookAndFeel lookAndFeel;
    const juce::Font font ("DejaVu Sans", 30.0f, juce::Font::plain);
    const juce::String text ("The tune is something only walking feet can find");

    TextLine line;
    line.layOut (text, font, { 0, 0, 1600, 300 });
    EXPECT_EQ (line.getRows().size(), 1);

    // The same object, text and font as before, with only the area changed: a layout kept from the
    // first call would still have one row and fail here.
    line.layOut (text, font, { 0, 0, 300, 300 });
    EXPECT_GT (line.getRows().size(), 2);
    // Both sides are split at blanks again, so the comparison is of words and their order, not of
    // the blanks at which rows were broken.
    EXPECT_EQ (juce::StringArray::fromTokens (line.getRows().joinIntoString (" "), false), juce::StringArray::fromTokens (text, false))
        << "every word, in order, none cut";

    for (const auto& row : line.getRows())
        EXPECT_LE (font.getStringWidthFloat (row), 300.0f) << row;

    // With a font 30 high, an area 40 high has room for one whole row, and the sentence has just
    // been shown to need more than two at this width.
    line.layOut (text, font, { 0, 0, 300, 40 });
    ASSERT_EQ (line.getRows().size(), 1) << "an area one row high holds one row";
    EXPECT_TRUE (line.getRows()[0].endsWith (LineWrapping::ellipsis)) << "and says there is more";

    // The rows are painted in the current colour: dark pixels where there were none.
    juce::Image image (juce::Image::RGB, 300, 40, true);
    {
        // The inner scope ends the drawing before the pixels are read.
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        line.paint (g, juce::Justification::centred);
    }

    // The image starts out black, so bright pixels can only come from the white text. The faint
    // edges of the letters stay below the 0.5 limit and are not counted.
    auto lit = 0;

    for (auto y = 0; y < image.getHeight(); ++y)
        for (auto x = 0; x < image.getWidth(); ++x)
            lit += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;

    EXPECT_GT (lit, 100);
}

TEST (TextLine, HasRoomForAsManyRowsAsTheFontsHeightFitsAndAlwaysOne)
{
    const juce::Font font (20.0f);
    // Only whole rows count: 59 / 20 is 2.95 and gives 2. A height below one row, zero included,
    // still gives 1.
    EXPECT_EQ (TextLine::maximumRows (font, 100), 5);
    EXPECT_EQ (TextLine::maximumRows (font, 59), 2);
    EXPECT_EQ (TextLine::maximumRows (font, 5), 1);
    EXPECT_EQ (TextLine::maximumRows (font, 0), 1);
}

namespace
{
/** The rows the shaped layout made, as the text of each: its glyphs grouped by baseline. */
juce::StringArray shapedRows (const ShapedTextLayout& layout, const juce::String& text)
{
    // Keyed by baseline, so that walking the map later gives the rows from top to bottom.
    std::map<int, int> firstCharacterOfRow;

    for (const auto& glyph : layout.getGlyphs())
    {
        // Rounded, because glyphs of one row whose baselines differ by a fraction of a pixel must
        // share a key.
        const auto baseline = juce::roundToInt (glyph.origin.y);
        const auto found = firstCharacterOfRow.find (baseline);

        // The smallest index wins, so the result does not depend on the order in which the layout
        // lists its glyphs.
        if (found == firstCharacterOfRow.end() || glyph.firstCharacter < found->second)
            firstCharacterOfRow[baseline] = glyph.firstCharacter;
    }

    juce::StringArray rows;
    std::vector<int> starts;

    for (const auto& [baseline, first] : firstCharacterOfRow)
        starts.push_back (first);

    // A row runs up to the start of the next one, the last to the end of the text. "Count us in
    // tonight" with starts 0 and 12 gives "Count us in " and "tonight"; trimming drops the blank
    // at the break.
    for (size_t i = 0; i < starts.size(); ++i)
        rows.add (text.substring (starts[i], i + 1 < starts.size() ? starts[i + 1] : text.length()).trim());

    return rows;
}

/** `text` as the shaped layout lays it out in rows `width` wide, in DejaVu Sans as `font`. */
ShapedTextLayout layOutShaped (const juce::String& text, const juce::Font& font, float width, int maximumLines)
{
    ShapedTextLayout shaped;
    ShapedTextLayout::Request request;
    request.text = text;
    request.family = "DejaVu Sans";
    // JUCE's font height is not the em size, so it is converted with the typeface's own ratio;
    // otherwise the two paths would compare letters of different sizes. The cast to a reference
    // throws if the font has another kind of typeface.
    request.emPixels = font.getHeight() * dynamic_cast<GlyphFallbackTypeface&> (*font.getTypefacePtr()).getEmPerHeight();
    request.width = (int) width;
    request.maximumLines = maximumLines;
    shaped.layOut (request);
    return shaped;
}
} // namespace

TEST (TextLine, BothDrawingPathsBreakALineAlike)
{
    DefaultLookAndFeel lookAndFeel;
    const juce::Font font ("DejaVu Sans", 30.0f, juce::Font::plain);
    // Checked here so that a wrong typeface fails plainly instead of throwing from the cast in
    // layOutShaped.
    ASSERT_NE (dynamic_cast<GlyphFallbackTypeface*> (font.getTypefacePtr().get()), nullptr);

    struct Case
    {
        const char* name;
        const char* text;
        // The row is as wide as this text, and a few pixels more.
        const char* widthOf;
        std::vector<const char*> rows;
    };

    // Each width is chosen so that a wrong break shows. A row that holds "take 5-" would keep it
    // if a break were allowed after that hyphen, instead of ending at "take". Ten m's in rows of
    // four leave "mm", and the next word still gets its own row because the blank between them
    // does not fit.
    const Case cases[] = {
        { "at blanks", "Count us in tonight", "Count us in", { "Count us in", "tonight" } },
        { "after a hyphen", "well-known tunes", "well-kno", { "well-", "known", "tunes" } },
        { "not before a number after a hyphen", "take 5-6 steps", "take 5-", { "take", "5-6", "steps" } },
        { "after a slash", "either/or choices", "either/o", { "either/", "or", "choices" } },
        { "around a long dash", "yes\xe2\x80\x94no maybe", "yes\xe2\x80\x94n", { "yes\xe2\x80\x94", "no", "maybe" } },
        { "inside a word only where it is wider than a row", "mmmmmmmmmm mm", "mmmm", { "mmmm", "mmmm", "mm", "mm" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto text = juce::String::fromUTF8 (c.text);
        // The spare pixels outlast the fraction that layOutShaped drops when it turns the width
        // into an int. They must stay narrower than one more character, or rows would take more
        // than the table says.
        const auto width = font.getStringWidthFloat (juce::String::fromUTF8 (c.widthOf)) + 3.0f;

        juce::StringArray expected;

        for (const auto* row : c.rows)
            expected.add (juce::String::fromUTF8 (row));

        EXPECT_EQ (LineWrapping::rowsOf (text, font, width, 10).joinIntoString ("|"), expected.joinIntoString ("|")) << "drawn by JUCE";

        EXPECT_EQ (shapedRows (layOutShaped (text, font, width, 10), text).joinIntoString ("|"), expected.joinIntoString ("|")) << "laid out by Pango";
    }

    // Out of rows, both cut the last one at the same place and end it with the same mark.
    const juce::String long_ ("walking feet can find the way");
    // The first two words fit this row, but not together with the mark, so "et" gives way to it.
    const auto width = font.getStringWidthFloat ("walking feet") + 3.0f;
    const auto cut = LineWrapping::rowsOf (long_, font, width, 1);
    ASSERT_EQ (cut.size(), 1);
    EXPECT_EQ (cut[0], "walking fe" + juce::String::charToString (0x2026));

    const auto shaped = layOutShaped (long_, font, width, 1);
    // back() below needs at least one glyph.
    ASSERT_FALSE (shaped.getGlyphs().empty());
    // The mark's glyph carries the index of the first character it replaces: 10, the second "e" of
    // "feet".
    EXPECT_EQ (shaped.getGlyphs().back().firstCharacter, juce::String ("walking fe").length()) << "the mark stands for what follows";
}
