#pragma once

#include <juce_core/juce_core.h>

/**
    Lyric text timed in the forms other LRC tools write, turned into lines of the one form the
    parser reads.

    Other tools write stamps without hundredths ([01:02]), with one digit of minutes, with
    tenths or milliseconds ([01:02.5], [01:02.500]), or with a colon before the hundredths
    ([01:02:50]); one line with several stamps for a chorus sung more than once; a line stamp
    after words, which starts the next line; word stamps (<01:02.50>) inside a line; and an
    [offset:] tag that moves every line. The parser drops or misreads all of these, so a text
    that holds them is surveyed first and converted only on the singer's word.

    Converted, every stamp becomes a [mm:ss.xx] line of its own with the text it stamps, the
    offset is applied (a positive one makes lyrics come sooner) and its tag removed, word stamps
    leave the text, and the timed lines are put in the order they are sung. Tags and untimed lines
    are kept, each after the timed line it followed (or at the top, before the first). A stamp
    that cannot be written in the parser's form (before the start of the song, once the offset is
    applied, or past 99:59.99, the latest "Insert Time" writes too) is dropped; when its line has
    no other stamp, its text stays as an untimed line.

    Of several [offset:] tags the last holds, as the parser takes the last of each
    song-information tag; an offset tag is one only on a line of its own (after a stamp it is
    words). Converting takes time linear in the text, and never makes a text larger than the
    largest file that loads (LrcFile::largestSize): one that would be is not converted.
*/
class LrcConversion
{
public:
    /** The forms found, as bits. */
    enum Form : unsigned
    {
        withoutHundredths = 1u << 0,
        oneDigitMinutes = 1u << 1,
        threeDigitMinutes = 1u << 2,
        oneDigitSeconds = 1u << 3,
        tenths = 1u << 4,
        milliseconds = 1u << 5,
        colonBeforeHundredths = 1u << 6,
        severalStamps = 1u << 7,
        wordStamps = 1u << 8,
        stampsAfterWords = 1u << 9
    };

    /** What a text holds that the parser does not read as it was meant. */
    struct Survey
    {
        /** Lines timed in forms the parser drops or misreads. */
        int linesInOtherForms = 0;

        /** The forms found in them. */
        unsigned forms = 0;

        /** The offset the text asks for, in milliseconds; 0 when it asks for none. */
        juce::int64 offsetMilliseconds = 0;

        /** Stamps that converting would drop, as they cannot be written in the parser's form. */
        int unwritableStamps = 0;

        /** Whether the converted text would be larger than the largest that loads, so that it
            is not converted. */
        bool tooLargeToConvert = false;

        /** Whether converting would change how the text is shown. */
        bool needsConversion() const noexcept { return linesInOtherForms > 0 || offsetMilliseconds != 0; }
    };

    /** A converted text and what it held. */
    struct Conversion
    {
        juce::String text;
        Survey survey;
    };

    /** Whether the text holds anything converting would change; one pass, no allocation. */
    static bool isNeeded (const juce::String& text);

    /** The text in the parser's form, and what the original held. A text that needs no
        conversion, or that would be too large converted, comes back unchanged. */
    static Conversion convert (const juce::String& text);
};
