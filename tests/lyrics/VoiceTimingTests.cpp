/*
 * Tests how lyric lines get their times from singing, given as hand-written phrases with a start,
 * an end and the pause before. VoiceTiming::snap moves one key press to a phrase's start,
 * timeLines stamps the untimed lines of a whole text, and lengthToSing gives the line lengths that
 * help where pauses do not decide. StampNudge then shifts a single stamp by a few hundredths.
 * Results are compared as text, or read back as seconds through stampsOf.
 */
#include "LrcTimeStamp.h"
#include "LyricParser.h"
#include "StampNudge.h"
#include "VoiceTiming.h"

#include <gtest/gtest.h>

namespace
{
// Times are in seconds. The pause is given by hand and not worked out from the phrase before, so a
// row has to keep the two in step itself. Onsets are the times of syllables inside the phrase.
SungPhrase phrase (double start, double end, double pauseBefore, std::vector<double> onsets = {})
{
    return { start, end, pauseBefore, std::move (onsets) };
}

/** The stamps of the text's lines, a line each, as the parser reads them; -1 for a line without. */
std::vector<double> stampsOf (const juce::String& text)
{
    juce::StringArray rows;
    rows.addLines (text);
    std::vector<double> stamps;

    // Adds one entry a row, blank rows included, so an index into the result is a line number. -1
    // cannot be taken for a stamp, as those start at 0.
    for (const auto& row : rows)
        stamps.push_back (LrcTimeStamp::startsText (row) ? LrcTimeStamp::secondsAt (row.toRawUTF8()) : -1.0);

    return stamps;
}

// Spells out CR and LF so that a failure shows which kind of break differs.
juce::String shownWithBreaks (const juce::String& text)
{
    return text.replace ("\r", "\\r").replace ("\n", "\\n");
}
} // namespace

TEST (VoiceTiming, APressGoesToTheStartOfThePhraseItBelongsTo)
{
    // A fast line: its first word after a long pause, its second word after a breath.
    const std::vector<SungPhrase> line { phrase (10.0, 10.25, 1.2), phrase (10.45, 11.5, 0.2) };

    struct Case
    {
        const char* name;
        std::vector<SungPhrase> phrases;
        double pressed;
        // Empty when no phrase start is within reach, and the press then keeps its own time.
        std::optional<double> snapped;
    };

    // The rows bracket the window: a press 0.55 s late still snaps and one 0.65 s late does not,
    // while 0.1 s early snaps and 0.2 s early does not. Pause length counts before distance: at
    // 10.5 the start at 10.0 after a 0.9 s pause beats the one at 10.55 after 0.3 s.
    const Case cases[] = {
        { "late by 300 ms in a fast line: the line's first word, not its second", line, 10.55, 10.0 },
        { "late by 100 ms", line, 10.1, 10.0 },
        { "early by 100 ms", line, 9.9, 10.0 },
        { "early by more than the window ahead: its own time", line, 9.8, std::nullopt },
        { "late by more than the window behind", { phrase (10.0, 11.0, 1.0) }, 10.65, std::nullopt },
        { "no singing", {}, 10.0, std::nullopt },
        { "pauses about as long: the nearer, against the window's reach on each side",
          { phrase (10.0, 10.5, 0.5), phrase (10.7, 11.0, 0.45) },
          10.6,
          10.7 },
        { "a late press reaches further back than an early one reaches ahead",
          { phrase (10.0, 10.2, 0.5), phrase (10.4, 11.0, 0.5) },
          10.3,
          10.0 },
        { "the longer pause wins over the nearer start", { phrase (10.0, 10.5, 0.9), phrase (10.55, 11.0, 0.3) }, 10.5, 10.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Exact equality holds because the result has to be the phrase's own start, not a time
        // computed from it.
        EXPECT_EQ (VoiceTiming::snap (c.phrases, c.pressed), c.snapped);
    }
}

TEST (VoiceTiming, TimesUntimedLinesAtThePhrasesThatBeginThem)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::vector<SungPhrase> phrases;
        const char* timed;
        // Counts only stamps that were added: the anchor row ends with three stamped lines and
        // expects 2.
        int linesStamped;
    };

    // In the row with one phrase for two lines, "Hold on" takes the syllables at 1.0 and 1.4, so
    // the third, at 2.0, begins "Hold on tight". In the last row 6000 s would be 100:00.00, beyond
    // the largest stamp of 99:59.99, so that line stays untimed.
    const Case cases[] = {
        { "a phrase a line; tags and empty lines stay as they are", "[ti:Song]\nOne two three\n\nFour five six\n", { phrase (1.0, 2.5, 1.0), phrase (3.5, 5.0, 1.0) }, "[ti:Song]\n[00:01.00]One two three\n\n[00:03.50]Four five six\n", 2 },
        { "a breath in the middle of a line begins no line",
          "Under the lantern light we wait for you\nGo\nCounting the trains",
          { phrase (1.0, 2.0, 1.0), phrase (2.25, 3.5, 0.25), phrase (4.5, 5.0, 1.0), phrase (6.0, 7.5, 1.0) },
          "[00:01.00]Under the lantern light we wait for you\n[00:04.50]Go\n[00:06.00]Counting the trains",
          3 },
        { "stamped lines are anchors, never moved, and phrases sung beside them are theirs",
          "First line here\n[00:10.00]Anchor line\nThird line here",
          { phrase (2.0, 4.0, 2.0), phrase (10.02, 12.0, 6.0), phrase (13.0, 15.0, 1.0) },
          "[00:02.00]First line here\n[00:10.00]Anchor line\n[00:13.00]Third line here",
          2 },
        { "fewer phrases than lines: a syllable inside a phrase begins one",
          "Hold on\nHold on tight",
          { phrase (1.0, 4.0, 1.0, { 1.4, 2.0, 2.6, 3.2 }) },
          "[00:01.00]Hold on\n[00:02.00]Hold on tight",
          2 },
        { "lines the phrases cannot place stay untimed", "One\nTwo\nThree", { phrase (1.0, 1.5, 1.0) }, "[00:01.00]One\nTwo\nThree", 1 },
        { "no phrases: nothing changes", "One\nTwo", {}, "One\nTwo", 0 },
        { "indented and CR LF lines: the stamp goes before the words", "  One two\r\nThree four", { phrase (1.0, 2.0, 1.0), phrase (3.0, 4.0, 1.0) }, "  [00:01.00]One two\r\n[00:03.00]Three four", 2 },
        { "a start past the largest stamp leaves its line untimed", "One\nTwo", { phrase (10.0, 11.0, 1.0), phrase (6000.0, 6001.0, 1.0) }, "[00:10.00]One\nTwo", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto timing = VoiceTiming::timeLines (c.text, c.phrases);
        EXPECT_EQ (shownWithBreaks (timing.text), shownWithBreaks (c.timed));
        EXPECT_EQ (timing.linesStamped, c.linesStamped);
        // All phrases passed in are counted, also those that begin no line: the breath row has
        // four phrases for three lines.
        EXPECT_EQ (timing.phrasesHeard, (int) c.phrases.size());
    }
}

TEST (VoiceTiming, LinesOfATakeFollowTheirLengthsWhereThePausesDoNotTell)
{
    // Four lines, two short and two long, sung as eight phrases with even pauses: the pauses
    // alone cannot tell, the lengths can.
    const juce::String text ("Go\nOn and on and on we go together\nStop\nAnd back again we come along the road");
    std::vector<SungPhrase> phrases;
    const double starts[] = { 0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0 };
    const double ends[] = { 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5 };

    // Shifts the phrases by a second, to starts at 1.0 up to 8.0, each half a second after the
    // last one ended.
    for (size_t i = 0; i < 8; ++i)
        phrases.push_back (phrase (starts[i] + 1.0, ends[i] + 1.0, 0.5));

    // By syllables the lines are 1, 10, 1 and 11 of 23: "Go" takes the first phrase and "Stop"
    // one of the middle ones, where the long lines either side get their shares.
    const auto stamps = stampsOf (VoiceTiming::timeLines (text, phrases).text);
    ASSERT_EQ (stamps.size(), 4u);
    EXPECT_DOUBLE_EQ (stamps[0], 1.0);
    EXPECT_LT (stamps[1], stamps[2]);
    EXPECT_LT (stamps[2], stamps[3]);
    // "Go" is one syllable and takes a single phrase, so the long second line begins at the very
    // next one.
    EXPECT_DOUBLE_EQ (stamps[1], 2.0);
    // At 5.0 or later the second line has at least the phrases at 2.0, 3.0 and 4.0; which phrase
    // "Stop" takes beyond that is left open.
    EXPECT_GE (stamps[2], 5.0);
}

// Latin words count by syllable, so un-der the lan-tern light is 6, and the three CJK characters
// count one each. A line of punctuation alone still counts 1, so no line here has a length of
// zero.
TEST (VoiceTiming, LengthToSingCountsSyllablesOrCharacters)
{
    EXPECT_EQ (VoiceTiming::lengthToSing ("Under the lantern light"), 6.0);
    EXPECT_EQ (VoiceTiming::lengthToSing ("sky"), 1.0);
    EXPECT_EQ (VoiceTiming::lengthToSing (juce::String::fromUTF8 ("\xe6\x9c\x88\xe3\x81\xae\xe8\x88\xb9")), 3.0);
    EXPECT_EQ (VoiceTiming::lengthToSing ("..."), 1.0);

    EXPECT_TRUE (VoiceTiming::hasUntimedLines ("[ti:x]\n[00:01.00]a\nb"));
    // Tags, stamped lines and lines that are empty or only blanks do not count as untimed.
    EXPECT_FALSE (VoiceTiming::hasUntimedLines ("[ti:x]\n[00:01.00]a\n\n  \n"));
}

TEST (StampNudge, MovesTheCaretsLineStampByEarOnly)
{
    struct Case
    {
        const char* name;
        const char* text;
        // An index into the whole text, line breaks included: the first line of the first row
        // takes up 0 to 11, so 14 is inside the second line's stamp.
        int caret;
        int milliseconds;
        std::optional<const char*> nudged;
    };

    // The shift carries and clamps: 59.95 s plus 100 ms is 01:00.05, 0.05 s less 100 ms stops at
    // 0, and 99:59.95 plus 100 ms stops at 99:59.99. A line without a stamp in the mm:ss.hh form
    // gives no result.
    const Case cases[] = {
        { "10 ms later", "[00:01.00]a\n[00:02.00]b", 14, 10, "[00:01.00]a\n[00:02.01]b" },
        { "100 ms earlier, the caret inside the stamp", "[00:01.00]a", 3, -100, "[00:00.90]a" },
        { "across a minute", "[00:59.95]a", 0, 100, "[01:00.05]a" },
        { "never below zero", "[00:00.05]a", 10, -100, "[00:00.00]a" },
        { "never past the largest stamp", "[99:59.95]a", 10, 100, "[99:59.99]a" },
        { "an indented line, after a CR LF", "x\r\n  [00:01.00]a", 4, 10, "x\r\n  [00:01.01]a" },
        { "a line without a stamp", "[00:01.00]a\nb", 13, 10, std::nullopt },
        { "a stamp in another form", "[00:01]a", 0, 10, std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto nudged = StampNudge::nudge (c.text, c.caret, c.milliseconds);
        // Has to stop the test on a mismatch, because both optionals are read below once the first
        // holds a value.
        ASSERT_EQ (nudged.has_value(), c.nudged.has_value());

        if (nudged.has_value())
        {
            EXPECT_EQ (shownWithBreaks (*nudged), shownWithBreaks (*c.nudged));
            // The new stamp is as wide as the old one, so positions elsewhere in the text, the
            // caret's among them, stay valid.
            EXPECT_EQ (nudged->length(), juce::String (c.text).length());
        }
    }
}
