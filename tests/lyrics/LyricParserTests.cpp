/*
 * Checks the lyric parser against a table of small texts with their expected tags and timed lines,
 * against one byte sequence that once broke it, and against a second parser on random texts. The
 * table runs as a parameterised test, one test for each row, named after the row. The random test
 * needs no expected values, since it requires both parsers to agree, and it checks the time order
 * of the lines separately.
 */
#include "LyricParser.h"
#include "ReferenceParser.h"

#include <gtest/gtest.h>

namespace
{
struct ParseCase
{
    // Also becomes part of the test's name, so two rows must still differ once punctuation is
    // removed.
    const char* name;
    const char* text;
    const char* title;
    const char* artist;
    const char* album;
    // The expected lines in the parser's output order, sorted by time, each with its time in
    // seconds and its words in UTF-8.
    std::vector<std::pair<double, const char*>> lines;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of ParseCase; without it a failure would show the raw bytes of the struct.
std::ostream& operator<< (std::ostream& os, const ParseCase& c)
{
    return os << c.name;
}

// Times are minutes times 60 plus seconds and hundredths, with seconds above 59 accepted:
// [99:99.99] is 5940 + 99.99 = 6039.99. A line that is neither a tag nor stamped in the exact form
// yields nothing and is no error. In CR CR LF the first CR ends a line and the CR LF pair ends an
// empty one, which adds no entry.
const ParseCase parseCases[] = {
    { "empty text", "", "", "", "", {} },
    { "only blanks and breaks", "  \n\t\r\n\r", "", "", "", {} },
    { "title tag", "[ti:My Song]", "My Song", "", "", {} },
    { "tag key ignores case", "[TI:My Song]\n[Ar:Me]\n[aL:Disc]", "My Song", "Me", "Disc", {} },
    { "tag key is trimmed", "[ ti :My Song]", "My Song", "", "", {} },
    { "tag value keeps its blanks", "[ti: My Song ]", " My Song ", "", "", {} },
    { "tag value keeps colons and brackets", "[ar:a:b]c]", "", "a:b]c", "", {} },
    { "empty tag", "[ti:]", "", "", "", {} },
    { "later tag wins, even empty", "[ti:Song]\n[ti:]", "", "", "", {} },
    { "indented tag", "   [al:Disc]  ", "", "", "Disc", {} },
    { "other tags change nothing", "[by:Someone]\n[offset:+500]\nplain words", "", "", "", {} },
    { "bare stamp", "[01:02.03]", "", "", "", { { 62.03, "" } } },
    { "stamp and words", "[00:12.34]Hello", "", "", "", { { 12.34, "Hello" } } },
    { "blank after the stamp is kept", "[00:12.34] Hello", "", "", "", { { 12.34, " Hello" } } },
    { "trailing blanks are trimmed", "[00:12.34]Hello  \t", "", "", "", { { 12.34, "Hello" } } },
    { "indented stamp", "  [00:01.00]x", "", "", "", { { 1.0, "x" } } },
    { "one-digit minutes", "[1:02.03]x", "", "", "", {} },
    { "no hundredths", "[01:02]x", "", "", "", {} },
    { "milliseconds", "[01:02.003]x", "", "", "", {} },
    { "colon before hundredths", "[01:02:03]x", "", "", "", {} },
    { "three-digit minutes", "[100:00.00]x", "", "", "", {} },
    { "non-ASCII digit", "[0\xd9\xa1:02.03]x", "", "", "", {} },
    { "seconds above 59", "[00:75.00]x", "", "", "", { { 75.0, "x" } } },
    { "largest stamp", "[99:99.99]", "", "", "", { { 6039.99, "" } } },
    { "every field counts", "[12:34.56]", "", "", "", { { 754.56, "" } } },
    { "only the first stamp is read", "[00:01.00][00:02.00]x", "", "", "", { { 1.0, "[00:02.00]x" } } },
    { "a stamp whose key is digits is no tag", "[01:02.03]", "", "", "", { { 62.03, "" } } },
    { "non-ASCII words", "[00:05.00]Gr\xc3\xbc\xc3\x9f dich \xe2\x99\xaa", "", "", "", { { 5.0, "Gr\xc3\xbc\xc3\x9f dich \xe2\x99\xaa" } } },
    { "sorted by time", "[00:30.00]c\n[00:10.00]a\n[00:20.00]b", "", "", "", { { 10.0, "a" }, { 20.0, "b" }, { 30.0, "c" } } },
    { "LF, CR LF and lone CR", "[00:01.00]a\r\n[00:02.00]b\r[00:03.00]c\n[00:04.00]d", "", "", "", { { 1.0, "a" }, { 2.0, "b" }, { 3.0, "c" }, { 4.0, "d" } } },
    { "CR CR LF gives an empty line between", "[00:01.00]a\r\r\n[00:02.00]b", "", "", "", { { 1.0, "a" }, { 2.0, "b" } } },
    { "tags and lines mixed", "[ti:T]\n[ar:A]\n[al:B]\n\n[00:01.50]one\nnot timed\n[00:02.25]two", "T", "A", "B", { { 1.5, "one" }, { 2.25, "two" } } },
};

class LyricParserTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P (LyricParserTest, ParsesAsTheFormatSays)
{
    const auto& c = GetParam();
    const auto parsed = LyricParser::parse (juce::String::fromUTF8 (c.text));

    EXPECT_EQ (parsed.title, juce::String::fromUTF8 (c.title));
    EXPECT_EQ (parsed.artist, juce::String::fromUTF8 (c.artist));
    EXPECT_EQ (parsed.album, juce::String::fromUTF8 (c.album));

    // Has to stop the test on a mismatch, because the loop below indexes the parsed lines by the
    // expected count.
    ASSERT_EQ (parsed.lines.size(), c.lines.size());

    for (size_t i = 0; i < c.lines.size(); ++i)
    {
        // Allows a few units in the last place, since the parser's arithmetic may round
        // differently from the literal in the table.
        EXPECT_DOUBLE_EQ (parsed.lines[i].time, c.lines[i].first) << "line " << i;
        EXPECT_EQ (parsed.lines[i].text, juce::String::fromUTF8 (c.lines[i].second)) << "line " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, LyricParserTest, ::testing::ValuesIn (parseCases),
                          [] (const auto& testInfo) {
                              // GoogleTest takes only letters, digits and underscores in these
                              // names and refuses duplicates. Other characters are dropped and
                              // blanks become underscores: "LF, CR LF and lone CR" turns into
                              // LF_CR_LF_and_lone_CR.
                              return juce::String (testInfo.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ").replaceCharacter (' ', '_').toStdString();
                          });

TEST (LyricParser, ReadsEveryByteOfNonCanonicalText)
{
    // Found by fuzzing: an overlong UTF-8 sequence kept as it is makes the text longer than its
    // characters re-encoded, and the last character was cut off, turning this line into a tag.
    const char bytes[] = "[ti:[]\xe0\x88\x9a[ti:T]\x01";
    const auto parsed = LyricParser::parse (juce::String::fromUTF8 (bytes, (int) std::strlen (bytes)));
    // The last byte follows the closing bracket, so the line is not a tag. If that byte were lost,
    // the line would run from "[ti:" to "]" and give a title.
    EXPECT_EQ (parsed.title, "");
}
} // namespace

namespace
{
TEST (LyricParser, AgreesWithAReadingByTheBookOnRandomTexts)
{
    // Pieces that sit on the edges of the format: brackets, separators, digits, blanks of
    // several kinds, every line break, case variants of the keys, and multi-byte characters.
    const char* pieces[] = { "[", "]", ":", ".", "0", "1", "5", "9", "12", "ti", "TI", "aR", "al", "by", " ", "\t",
                             "\n", "\r", "\r\n", "\xc2\xa0", "\xe2\x80\x83", "\xc4\xb0", "x", "\xc3\xa9", "\xf0\x9f\x8e\xa4",
                             "[00:01.00]", "[ti:", "[01:02.03]", "[ ar :" };

    // The fixed seed gives the same texts on each run, so a failure can be repeated; changing the
    // pieces or the order of the draws changes all texts after that point.
    juce::Random random (20261216);

    for (int round = 0; round < 3000; ++round)
    {
        juce::String text;

        // Joins 0 to 39 pieces, so the empty text can come up too.
        for (int n = random.nextInt (40); --n >= 0;)
            text += juce::String::fromUTF8 (pieces[random.nextInt ((int) std::size (pieces))]);

        const auto fast = LyricParser::parse (text);
        const auto slow = tamberlin::test::parseByTheBook (text);

        ASSERT_EQ (fast.title, slow.title) << text;
        ASSERT_EQ (fast.artist, slow.artist) << text;
        ASSERT_EQ (fast.album, slow.album) << text;
        ASSERT_EQ (fast.lines.size(), slow.lines.size()) << text;

        // The two parsers may order lines with equal times differently, so both lists are brought
        // into one order first. The list is taken by value, which leaves the parser's own order
        // intact for the check at the end of the round.
        auto sortedByTimeThenText = [] (std::vector<LyricLine> lines) {
            std::sort (lines.begin(), lines.end(), [] (const LyricLine& a, const LyricLine& b) { return a.time < b.time || (a.time == b.time && a.text < b.text); });
            return lines;
        };

        const auto a = sortedByTimeThenText (fast.lines), b = sortedByTimeThenText (slow.lines);

        for (size_t i = 0; i < a.size(); ++i)
        {
            // Exact on purpose, unlike the table test: both parsers must arrive at the same
            // double.
            ASSERT_EQ (a[i].time, b[i].time) << text;
            ASSERT_EQ (a[i].text, b[i].text) << text;
        }

        // Checks the order the parser itself returned, which the sorted copies cannot show. Equal
        // times are allowed, and starting at 1 skips lists with fewer than two lines.
        for (size_t i = 1; i < fast.lines.size(); ++i)
            ASSERT_LE (fast.lines[i - 1].time, fast.lines[i].time) << text;
    }
}
} // namespace
