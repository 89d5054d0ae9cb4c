/*
 * Holds LrcConversion to turning lyric text with stamps in other LRC forms, or with an offset,
 * into lines that begin with one mm:ss.hh stamp, in time order. A table of texts drives one
 * parameterised test, which compares the converted text and the survey returned with it, then
 * checks that the result needs no second conversion. Separate tests cover text that has to come
 * back unchanged, the times the parser reads from a converted text, and a text whose copies would
 * outgrow the largest size that loads.
 */
#include "LrcConversion.h"
#include "LrcFile.h"
#include "LyricParser.h"

#include <gtest/gtest.h>

namespace
{
// One text that needs converting and what the conversion has to give. The strings are UTF-8 and
// the test decodes them as such, since some rows hold characters beyond ASCII.
struct ConversionCase
{
    const char* name;
    const char* text;
    const char* converted;
    // Counts lines of the source, not stamps or lines written: [00:10.00][00:30.00]Chorus counts
    // once though it becomes two lines. A line moved only by the offset does not count.
    int linesInOtherForms;
    // Form values joined with |, or 0 where an offset alone makes the conversion necessary.
    unsigned forms;
    // Stamps whose time, after the offset, lies outside 00:00.00 to 99:59.99. With an offset of
    // 1000, a stamp at 0.40 s would move to -0.60 s, which cannot be written.
    int unwritableStamps;
};

// GoogleTest finds this through the argument's namespace and prints the case's name with a
// failure; without it the struct's raw bytes would be shown.
std::ostream& operator<< (std::ostream& os, const ConversionCase& c)
{
    return os << c.name;
}

using Form = LrcConversion::Form;

// Offsets are milliseconds taken off the stamp: 5.00 s with +700 gives 4.30 s, and with -250 gives
// 5.25 s. Rounding carries into the minutes, so 59.996 s becomes 01:00.00. When lines are sorted,
// those without a stamp travel with the stamped line above them, while those above the first stamp
// stay at the top.
const ConversionCase conversionCases[] = {
    { "without hundredths", "[00:12]Hello\n[01:02]World", "[00:12.00]Hello\n[01:02.00]World", 2, Form::withoutHundredths, 0 },
    { "one digit of minutes", "[1:02.03]x", "[01:02.03]x", 1, Form::oneDigitMinutes, 0 },
    { "one digit of seconds", "[01:2.03]x", "[01:02.03]x", 1, Form::oneDigitSeconds, 0 },
    { "tenths", "[01:02.5]x", "[01:02.50]x", 1, Form::tenths, 0 },
    { "milliseconds round to the nearest hundredth", "[00:01.004]a\n[00:01.005]b\n[00:59.996]c", "[00:01.00]a\n[00:01.01]b\n[01:00.00]c", 3,
      Form::milliseconds, 0 },
    { "a colon before the hundredths", "[01:02:03]x", "[01:02.03]x", 1, Form::colonBeforeHundredths, 0 },
    { "three digits of minutes", "[059:30.00]x", "[59:30.00]x", 1, Form::threeDigitMinutes, 0 },
    { "from 100 minutes on untimed, as Insert Time leaves them", "[00:01.00]a\n[100:00.00]x", "[00:01.00]a\nx", 1, Form::threeDigitMinutes, 1 },
    { "several stamps: one line each, in the order they are sung", "[00:10.00][00:30.00]Chorus\n[00:20.00]Verse",
      "[00:10.00]Chorus\n[00:20.00]Verse\n[00:30.00]Chorus", 1, Form::severalStamps, 0 },
    { "several stamps with blanks between", "[00:01.00] [00:02.00]\tx", "[00:01.00]\tx\n[00:02.00]\tx", 1, Form::severalStamps, 0 },
    { "word stamps leave the text", "[00:12.00]<00:12.00>Hello <00:12.50>world<00:13.10>", "[00:12.00]Hello world", 1, Form::wordStamps, 0 },
    { "a line stamp after the words starts a line", "[01:45.15]Let it be[02:01.40]ADLIB", "[01:45.15]Let it be\n[02:01.40]ADLIB", 1,
      Form::stampsAfterWords, 0 },
    { "blanks before it stay with neither line", "[00:12.00]Hello  [00:12.50]world", "[00:12.00]Hello\n[00:12.50]world", 1, Form::stampsAfterWords, 0 },
    { "a run of stamps after the words stamps the words after it", "[00:01.00]a[00:03.00] [00:02.00]b", "[00:01.00]a\n[00:02.00]b\n[00:03.00]b", 1,
      Form::stampsAfterWords, 0 },
    { "a stamp before every character of a karaoke line", "[00:18.76]<00:18.76>\xe3\x81\x95<00:18.91>\xe3\x81\x82<00:19.06>\xe3\x80\x81",
      "[00:18.76]\xe3\x81\x95\xe3\x81\x82\xe3\x80\x81", 1, Form::wordStamps, 0 },
    { "a word stamp made by removing another goes too", "[00:01.00]a<0<00:02.00>0:03.00>b", "[00:01.00]ab", 1, Form::wordStamps, 0 },
    { "a line stamp made by removing a word stamp starts a line", "[00:01.00]a[0<00:02.00>0:03.00]b", "[00:01.00]a\n[00:03.00]b", 1,
      Form::wordStamps | Form::stampsAfterWords, 0 },
    { "forms mixed", "[0:01]a\n[00:02.5][00:03.250]b", "[00:01.00]a\n[00:02.50]b\n[00:03.25]b", 2,
      Form::withoutHundredths | Form::oneDigitMinutes | Form::tenths | Form::milliseconds | Form::severalStamps, 0 },
    { "a positive offset makes lines sooner; the tag goes", "[ti:Song]\n[offset:+700]\n[00:05.00]a\n[00:10.25]b", "[ti:Song]\n[00:04.30]a\n[00:09.55]b", 0, 0u, 0 },
    { "a negative offset makes them later", "[offset:-250]\n[00:05.00]a", "[00:05.25]a", 0, 0u, 0 },
    { "the offset applies to other forms too", "[offset: 500 ]\n[00:05]a", "[00:04.50]a", 1, Form::withoutHundredths, 0 },
    { "before the start once offset: words kept untimed", "[offset:1000]\n[00:00.40]Intro\n[00:02.00]One", "Intro\n[00:01.00]One", 0, 0u, 1 },
    { "past 99:59.99: words kept untimed", "[00:01.00]a\n[101:00.00]Coda", "[00:01.00]a\nCoda", 1, Form::threeDigitMinutes, 1 },
    { "words an unwritable stamp leaves that would read as an offset tag go with it", "[00:01.00]a\n[100:00]\t[offset:500]", "[00:01.00]a", 1,
      Form::withoutHundredths | Form::threeDigitMinutes, 1 },
    { "an unwritable stamp beside a writable one is dropped", "[00:01.00][101:00.00]x", "[00:01.00]x", 1, Form::severalStamps | Form::threeDigitMinutes, 1 },
    { "tags and untimed lines follow the line before them", "[ti:T]\n[ar:A]\n\n[00:20]b\n\nplain\n[00:10]a\n[by:Me]",
      "[ti:T]\n[ar:A]\n\n[00:10.00]a\n[by:Me]\n[00:20.00]b\n\nplain", 2, Form::withoutHundredths, 0 },
    { "a repeated line's followers stay with its first copy", "[00:01.00][00:05.00]Chorus\n\n[00:03.00]Verse",
      "[00:01.00]Chorus\n\n[00:03.00]Verse\n[00:05.00]Chorus", 1, Form::severalStamps, 0 },
    { "lines already in form stay as they were, indentation included", "  [00:02.00]b  \n[00:01]a", "[00:01.00]a\n  [00:02.00]b  ", 1,
      Form::withoutHundredths, 0 },
    { "CR LF kept, a final break too", "[00:02]b\r\n[00:01]a\r\n", "[00:01.00]a\r\n[00:02.00]b\r\n", 2, Form::withoutHundredths, 0 },
    { "lone CR kept", "[00:02]b\r[00:01]a", "[00:01.00]a\r[00:02.00]b", 2, Form::withoutHundredths, 0 },
    { "the offset's last tag counts", "[offset:100]\n[offset:200]\n[00:01.00]a", "[00:00.80]a", 0, 0u, 0 },
};

class LrcConversionTest : public ::testing::TestWithParam<ConversionCase>
{
};

TEST_P (LrcConversionTest, ConvertsToLinesTheParserReads)
{
    const auto& c = GetParam();
    const auto text = juce::String::fromUTF8 (c.text);

    EXPECT_TRUE (LrcConversion::isNeeded (text));

    const auto conversion = LrcConversion::convert (text);
    EXPECT_EQ (conversion.text, juce::String::fromUTF8 (c.converted));
    EXPECT_EQ (conversion.survey.linesInOtherForms, c.linesInOtherForms);
    EXPECT_EQ (conversion.survey.forms, c.forms);
    EXPECT_EQ (conversion.survey.unwritableStamps, c.unwritableStamps);
    // Has to agree with isNeeded even in rows where only an offset calls for converting and both
    // the line count and the forms are 0.
    EXPECT_TRUE (conversion.survey.needsConversion());
    // An offset tag left in the output would shift the lines again on a second run, which is why
    // the tag goes once it is applied.
    EXPECT_FALSE (LrcConversion::isNeeded (conversion.text)) << "converted once is enough";
}

INSTANTIATE_TEST_SUITE_P (Cases, LrcConversionTest, ::testing::ValuesIn (conversionCases),
                          [] (const auto& testInfo) {
                              // GoogleTest takes only letters, digits and underscores here, so
                              // "past 99:59.99: words kept untimed" becomes
                              // past_995999_words_kept_untimed. Names that differ in punctuation
                              // alone would collide, and GoogleTest stops on a duplicate.
                              return juce::String (testInfo.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ").replaceCharacter (' ', '_').toStdString();
                          });

TEST (LrcConversion, LeavesTextInThePluginsOwnFormAsItIs)
{
    // An offset that is zero or no number shifts nothing, seconds past 59 are accepted, and word
    // stamps on a line without a line stamp are plain words. The second text is out of time order
    // and stays so: order alone is no reason to convert.
    const char* texts[] = {
        "",
        "[ti:Song]\r\n[ar:Someone]\r\n\r\n[00:01.00]One\r\n[00:00.50]Before it\r\n",
        "[offset:0]\n[offset:+000]\n[00:01.00]a",
        "[offset:soon]\n[length:03:45]\n[by:Someone]\n[00:01.00]a <3 [Chorus] (1:2) [x2]",
        "[ti:[00:01]]\n[00:75.00]Seconds past 59\n[99:99.99]Last",
        "plain words\n<00:01.00>no line stamp",
        // Of several offset tags the last holds; after a stamp an offset tag is words.
        "[offset:7]\n[offset:0]\n[00:01.00]a",
        "[00:01.00] [offset:100]",
    };

    for (const auto* text : texts)
    {
        SCOPED_TRACE (text);
        EXPECT_FALSE (LrcConversion::isNeeded (text));

        // Called although isNeeded said no: the same text has to come back, CR LF breaks included.
        const auto conversion = LrcConversion::convert (text);
        EXPECT_EQ (conversion.text, text);
        EXPECT_FALSE (conversion.survey.needsConversion());
    }
}

TEST (LrcConversion, ConvertedLinesAreShownAtTheirTimes)
{
    // The offset takes half a second off each stamp: 10 s becomes 9.5, 70.2 s becomes 69.7, and
    // 20.125 s becomes 19.625, written as 19.63. The second copy of "And you" therefore sorts
    // behind "Go home".
    const auto converted = LrcConversion::convert ("[ti:Chorus Twice]\n[offset:+500]\n[00:10][01:10.2]And you\n[0:20.125]<00:20.125>Go <00:21.00>home").text;
    const auto parsed = LyricParser::parse (converted);

    EXPECT_EQ (parsed.title, "Chorus Twice");
    // Stops the test here on a wrong count, since the checks below index the lines.
    ASSERT_EQ (parsed.lines.size(), 3u);
    EXPECT_DOUBLE_EQ (parsed.lines[0].time, 9.5);
    EXPECT_EQ (parsed.lines[0].text, "And you");
    EXPECT_DOUBLE_EQ (parsed.lines[1].time, 19.63);
    EXPECT_EQ (parsed.lines[1].text, "Go home");
    EXPECT_DOUBLE_EQ (parsed.lines[2].time, 69.7);
    EXPECT_EQ (parsed.lines[2].text, "And you");
}

TEST (LrcConversion, NeverMakesATextLargerThanTheLargestThatLoads)
{
    // One line of many stamps and long words: each stamp would copy the words.
    juce::String stamps;

    // Seven characters a stamp, 14,000 in all. The seconds wrap at 60, so times repeat.
    for (int i = 0; i < 2000; ++i)
        stamps << "[00:" << juce::String (i % 60).paddedLeft ('0', 2) << "]";

    const auto text = stamps + juce::String::repeatedString ("la ", 300);
    // The words are 900 bytes, so 2000 copies would pass 1.8 MB from a source of under 15 KB. The
    // source itself has to be within the limit, or the refusal would say nothing about growth
    // through copying.
    ASSERT_LT (text.getNumBytesAsUTF8(), (size_t) LrcFile::largestSize);

    const auto conversion = LrcConversion::convert (text);
    EXPECT_TRUE (conversion.survey.tooLargeToConvert);
    EXPECT_EQ (conversion.text, text) << "left as it was";

    // Fewer copies fit.
    const auto fitting = LrcConversion::convert (stamps.substring (0, 7 * 200) + juce::String::repeatedString ("la ", 300));
    // The cut at 7 * 200 falls between two stamps and leaves 200 whole ones; a copy of the words
    // for each comes to about 182,000 bytes.
    EXPECT_FALSE (fitting.survey.tooLargeToConvert);
    EXPECT_LE (fitting.text.getNumBytesAsUTF8(), (size_t) LrcFile::largestSize);
    EXPECT_FALSE (LrcConversion::isNeeded (fitting.text));
}
} // namespace
