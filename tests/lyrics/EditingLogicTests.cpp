// The text work behind the edit panel's controls, without a window: the song fields' tag lines,
// "Insert Time", the size box and the edits the panel makes in the lyric editor.

#include "FontSizeEntry.h"
#include "LineStamper.h"
#include "LrcTimeStamp.h"
#include "LyricParser.h"
#include "SongInfoTags.h"
#include "TextChange.h"

#include <gtest/gtest.h>

namespace
{
// Makes line breaks readable in a failure trace: a carriage return and a line feed become the
// two-character texts \r and \n, so a case stays on one line and cases that differ only in their
// breaks can be told apart.
juce::String visible (const juce::String& text)
{
    return text.replace ("\r", "\\r").replace ("\n", "\\n");
}
} // namespace

// Checks each rewritten text twice: against the exact text expected, then by parsing it and
// reading the value back. The second check ties the rewriter to the parser, so a change to what
// one of them takes for a tag line shows up here.
TEST (SongInfoTags, RewritesTheTagLineTheParserReadsOrPutsOneFirst)
{
    struct Case
    {
        const char* before;
        const char* tag;
        const char* value;
        const char* after;
    };

    // A tag counts when it has its line to itself, blanks aside, and its bracket is closed. Of
    // several, the last one is rewritten, because the parser lets a later tag win: [ti:A] then
    // [ti:B] keeps the A line. When the second is the unclosed "[ti:B", the parser skips it, so
    // the A line is rewritten instead. Without a matching line the new tag goes in front of the
    // whole text.
    const Case cases[] = {
        { "", "ti", "Song", "[ti:Song]" },
        { "a\n", "ti", "X", "[ti:X]\na\n" },
        { "a\r\nb\rc", "ar", "Me", "[ar:Me]\na\nb\nc" },
        { "  [TI:Old Title]  \nx", "ti", "New", "[ti:New]\nx" },
        { "[ti:Old][00:01.00]la la\nx", "ti", "T", "[ti:T]\n[ti:Old][00:01.00]la la\nx" },
        { "[ti:Unfinished\nx", "ti", "T", "[ti:T]\n[ti:Unfinished\nx" },
        { "[00:01.00][ti:Old]\nx", "ti", "T", "[ti:T]\n[00:01.00][ti:Old]\nx" },
        { "[ti:A]\n[ti:B]", "ti", "C", "[ti:A]\n[ti:C]" },
        { "[ti:A]\n[ti:B\n[ar:X]", "ti", "C", "[ti:C]\n[ti:B\n[ar:X]" },
        { "[ ti :Old]", "ti", "New", "[ti:New]" },
        { "[tix:Old]\n[t i:Old]", "ti", "New", "[ti:New]\n[tix:Old]\n[t i:Old]" },
        { "[ti:Old]", "ti", "", "[ti:]" },
        { "[ti:T]\n[al:A]", "ar", "Z", "[ar:Z]\n[ti:T]\n[al:A]" },
        { "[al:A]", "al", "x]:y", "[al:x]:y]" },
        // The tag line is found whichever break ends the lines around it; the text is then
        // joined with line feeds.
        { "x\n[ti:Old]\ny", "ti", "New", "x\n[ti:New]\ny" },
        { "x\r\n[ti:Old]\r\ny", "ti", "New", "x\n[ti:New]\ny" },
        { "x\r[ti:Old]\ry", "ti", "New", "x\n[ti:New]\ny" },
        { "x\r[ti:Old]\r\ny\nz", "ti", "New", "x\n[ti:New]\ny\nz" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (visible (c.before) + " / " + c.tag + " / " + c.value);
        const auto after = SongInfoTags::withTagLine (c.before, c.tag, c.value);
        EXPECT_EQ (after, c.after);

        const auto parsed = LyricParser::parse (after);
        // Any tag other than ti and ar is compared with the album, so a case for a further tag
        // needs a branch of its own here.
        const auto readBack = juce::String (c.tag) == "ti" ? parsed.title : juce::String (c.tag) == "ar" ? parsed.artist
                                                                                                         : parsed.album;
        EXPECT_EQ (readBack, juce::String::fromUTF8 (c.value)) << "the parser reads back the value written";
    }
}

TEST (LrcTimeStamp, IsWrittenForATimeAndRecognisedAtALineStart)
{
    // Rounding to hundredths comes before the split into minutes and seconds, so a carry reaches
    // the minutes: 59.996 s is 5999.6 hundredths, rounds to 6000 and gives 01:00.00, not 00:60.00.
    // Likewise 5999.994 rounds down to the last stamp that fits, 99:59.99, while 5999.996 below
    // rounds up to 100 minutes and gets none.
    const std::pair<double, const char*> written[] = {
        { 0.0, "[00:00.00]" },
        { 65.432, "[01:05.43]" },
        { 12.345, "[00:12.34]" }, // 1234.5 hundredths: an exact half goes to the even neighbour
        { 0.125, "[00:00.12]" },
        { 0.135, "[00:00.14]" },
        { 59.996, "[01:00.00]" },
        { 5999.99, "[99:59.99]" },
        { 5999.994, "[99:59.99]" },
    };

    for (const auto& [seconds, stamp] : written)
        EXPECT_EQ (LrcTimeStamp::forTime (seconds), juce::String (stamp)) << seconds;

    // From 100 minutes on the stamp would take three minute digits, which the parser drops.
    for (const auto seconds : { 5999.996, 6000.0, 21474836.0, 21474836.48, 1.0e8, std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN() })
        EXPECT_FALSE (LrcTimeStamp::forTime (seconds).has_value()) << seconds << ": no stamp the parser could read";

    // The shape must match exactly, from the first character: two ASCII digits in each field, a
    // colon, then a point. The values are not checked, so 99 seconds pass, but a leading blank, a
    // third digit or a missing bracket does not.
    const std::pair<const char*, bool> recognised[] = {
        { "[00:10.00]", true },
        { "[99:99.99]rest", true },
        { "[1:02.03]", false },
        { "[01:02.030]", false },
        { "[01:02:03]", false },
        { "[ti:Song]", false },
        { " [00:01.00]", false },
        { "[0\xd9\xa1:02.03]", false },
        { "[00:01.0", false },
    };

    for (const auto& [text, isStamp] : recognised)
        EXPECT_EQ (LrcTimeStamp::startsText (juce::String::fromUTF8 (text)), isStamp) << text;
}

// The caret only selects the line; the stamp goes to that line's start, whatever the column. A
// stamp already there is replaced if it has the two-digit shape, otherwise the new one is put in
// front of it.
TEST (LineStamper, StampsTheCaretsLine)
{
    struct Case
    {
        const char* text;
        int caret;
        const char* stamp;
        // When true, a line feed is added at the end of the stamped line, before any break already
        // there, and the caret goes behind it.
        bool openNewLine;
        const char* after;
        // Without a new line the caret lands right behind the stamp, so it depends on the stamp's
        // length: 10 for the usual form, 11 for [100:00.00].
        int caretAfter;
    };

    // Two carets traced: in "a\nb\nc" caret 3 is on line b, which starts at 2; the stamp ends at
    // 12, b at 13 and the added line feed at 14. In "a\r\nb\r\nc" caret 2 lies between CR and LF
    // and still belongs to line a, because the pair is one break. A caret past the end, such as 99
    // in "short", counts as the end of the text.
    const Case cases[] = {
        { "", 0, "[00:00.00]", false, "[00:00.00]", 10 },
        { "", 0, "[00:00.00]", true, "[00:00.00]\n", 11 },
        { "Hello world", 5, "[01:05.43]", false, "[01:05.43]Hello world", 10 },
        { "[00:10.00]Hello", 3, "[00:12.34]", false, "[00:12.34]Hello", 10 },
        { "[00:10.00]", 10, "[00:00.12]", false, "[00:00.12]", 10 },
        { "x", 0, "[100:00.00]", false, "[100:00.00]x", 11 },
        { "[100:00.00]x", 0, "[00:01.00]", false, "[00:01.00][100:00.00]x", 10 },
        { "[1:02.03]x", 0, "[00:01.00]", false, "[00:01.00][1:02.03]x", 10 },
        { "[ti:Song]", 4, "[00:01.00]", false, "[00:01.00][ti:Song]", 10 },
        { "[00:01.00][00:02.00]x", 0, "[00:05.00]", false, "[00:05.00][00:02.00]x", 10 },
        { "  [00:01.00]x", 0, "[00:05.00]", false, "[00:05.00]  [00:01.00]x", 10 },
        { "a\nb\nc", 2, "[00:05.00]", false, "a\n[00:05.00]b\nc", 12 },
        { "a\nb\nc", 1, "[00:05.00]", false, "[00:05.00]a\nb\nc", 10 },
        { "a\nb\nc", 3, "[00:05.00]", true, "a\n[00:05.00]b\n\nc", 14 },
        { "a\r\nb", 3, "[00:05.00]", false, "a\r\n[00:05.00]b", 13 },
        { "short", 99, "[00:05.00]", false, "[00:05.00]short", 10 },
        // Lines end where the parser ends them: a line feed, a CR LF pair, a lone carriage return.
        { "a\rb\rc", 2, "[00:05.00]", false, "a\r[00:05.00]b\rc", 12 },
        { "a\rb\rc", 3, "[00:05.00]", true, "a\r[00:05.00]b\n\rc", 14 },
        { "a\r\nb\r\nc", 2, "[00:05.00]", false, "[00:05.00]a\r\nb\r\nc", 10 },
        { "a\r\nb\r\nc", 4, "[00:05.00]", false, "a\r\n[00:05.00]b\r\nc", 13 },
        { "a\nb\rc\r\nd", 5, "[00:05.00]", false, "a\nb\r[00:05.00]c\r\nd", 14 },
        { "a\nb\rc\r\nd", 8, "[00:05.00]", false, "a\nb\rc\r\n[00:05.00]d", 17 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (visible (c.text) + " @ " + juce::String (c.caret));
        const auto stamped = LineStamper::stamp (c.text, c.caret, c.stamp, c.openNewLine);
        EXPECT_EQ (stamped.text, c.after);
        EXPECT_EQ (stamped.caret, c.caretAfter);
    }
}

TEST (FontSizeEntry, TakesPositiveWholeNumbersWithinLimits)
{
    // The leading whole number counts and what follows it is dropped, so "7.5" gives 7 and "12pt"
    // gives 12. Zero, negative numbers and words give no size at all, while positive numbers are
    // clamped to 6 to 200. The eleven-digit entry must reach 200 too, not wrap round to some other
    // number.
    const std::pair<const char*, std::optional<int>> cases[] = {
        { "0", {} },
        { "-5", {} },
        { "large", {} },
        { "", {} },
        { "3", 6 },
        { "250", 200 },
        { "  18", 18 },
        { "7.5", 7 },
        { "12pt", 12 },
        { "+20", 20 },
        { "99999999999", 200 },
        { "48", 48 },
    };

    for (const auto& [typed, size] : cases)
        EXPECT_EQ (FontSizeEntry::read (typed), size) << typed;
}

TEST (FontSizeEntry, ShowsAndUsesEveryStoredSizeSafely)
{
    // A restored state may hold any float; what the window makes of it.
    const auto infinity = std::numeric_limits<float>::infinity();

    struct Case
    {
        float stored, used;
        const char* shown;
    };

    // The limits for typed sizes do not apply here: a positive height is kept, even 0.5 or
    // infinity, while zero and below become 6 and NaN becomes 16. The text shown drops the
    // fraction, so 16.9 shows 16, and stops at the largest int.
    const Case cases[] = {
        { 16.0f, 16.0f, "16" },
        { 16.9f, 16.9f, "16" },
        { 0.0f, 6.0f, "6" },
        { -0.0f, 6.0f, "6" },
        { -5.5f, 6.0f, "6" },
        { 0.5f, 0.5f, "0" },
        { std::numeric_limits<float>::quiet_NaN(), 16.0f, "16" },
        { infinity, infinity, "2147483647" },
        { -infinity, 6.0f, "6" },
        { 1.0e30f, 1.0e30f, "2147483647" },
    };

    for (const auto& c : cases)
    {
        // An exact comparison, which works for infinity but could not for NaN, as NaN equals
        // nothing; a NaN row therefore needs a plain number as its expected height.
        EXPECT_EQ (FontSizeEntry::usableHeight (c.stored), c.used) << c.stored;
        EXPECT_EQ (FontSizeEntry::shownFor (c.stored), c.shown) << c.stored;
    }
}

TEST (TextChange, ReplacesOnlyWhatDiffersAndKeepsTheCaretWithItsText)
{
    struct Case
    {
        const char* before;
        const char* after;
        juce::Range<int> replaced;
        const char* replacement;
        // Pairs of a caret position before the change and the one expected after it.
        std::vector<std::pair<int, int>> carets;
    };

    // The common start is taken first, then the common end of what remains: "aaa" to "aa" shares
    // two characters at the start, leaving 2 to 3 to delete. A caret before the change stays, one
    // behind it shifts by the difference in length, and one inside it or at an insertion point
    // goes to the end of the replacement: with Old replaced by New at 4 to 7, caret 5 becomes 7.
    const Case cases[] = {
        { "[ti:A]\nlong song", "[ti:AB]\nlong song", { 5, 5 }, "B", { { 0, 0 }, { 5, 6 }, { 12, 13 } } },
        { "[ti:Old]\nx", "[ti:New]\nx", { 4, 7 }, "New", { { 3, 3 }, { 5, 7 }, { 10, 10 } } },
        { "x", "[ti:T]\nx", { 0, 0 }, "[ti:T]\n", { { 0, 7 }, { 1, 8 } } },
        { "same", "same", { 4, 4 }, "", { { 2, 2 } } },
        { "aaa", "aa", { 2, 3 }, "", { { 3, 2 }, { 1, 1 } } },
        { "", "new", { 0, 0 }, "new", { { 0, 3 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (visible (c.before) + " -> " + visible (c.after));
        const auto change = TextChange::between (c.before, c.after);
        // Ranges are equal only if both ends are, so even an empty range must sit at the right
        // place: 4 to 4 for "same", not 0 to 0.
        EXPECT_EQ (change.replaced, c.replaced);
        EXPECT_EQ (change.replacement, c.replacement);

        const juce::String before (c.before);
        // Applies the change to the old text, which must give the new one; this also catches a
        // table row whose range and replacement do not fit its texts.
        EXPECT_EQ (before.replaceSection (change.replaced.getStart(), change.replaced.getLength(), change.replacement), c.after);

        for (const auto& [caret, caretAfter] : c.carets)
            EXPECT_EQ (change.caretAfter (caret), caretAfter) << "caret " << caret;
    }
}
