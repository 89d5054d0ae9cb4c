/*
 * Checks the sentences a singer is shown about a file: what converting its stamps would change,
 * and why a file gave no text. The conversion tests run a text through LrcConversion::convert and
 * hand the survey it returns to LrcFileMessages::conversion. The failure test fills in an
 * LrcFile::Reading by hand, so it touches no file. In both kinds an empty string means that there
 * is nothing to tell.
 */
#include "LrcFileMessages.h"

#include <gtest/gtest.h>

TEST (LrcFileMessages, SayWhatAConversionFoundInPlainWords)
{
    struct Case
    {
        const char* text;
        const char* said;
    };

    // Offsets count milliseconds, and a positive one means sooner: +700 gives 0.7 s sooner, -1250
    // gives 1.25 s later. In the fifth case 999:00 and 998:00 both lie past 99:59.99, hence 2
    // stamps.
    const Case cases[] = {
        { "[00:12]a\n[00:13][01:02]b", "2 lines are timed in a form Tamberlin does not read (stamps without hundredths, several stamps on one line)." },
        { "[00:12.500]a", "1 line is timed in a form Tamberlin does not read (stamps with milliseconds)." },
        { "[offset:+700]\n[00:01.00]a", "An [offset:] tag moves every line 0.7 s sooner, which Tamberlin does not do by itself." },
        { "[offset:-1250]\n[00:01.00]a", "An [offset:] tag moves every line 1.25 s later, which Tamberlin does not do by itself." },
        { "[00:01]a\n[999:00][998:00]b", "2 stamps fall before the start of the song or after 99:59.99" },
        { "[00:01.00]a[00:02.00]b", "1 line is timed in a form Tamberlin does not read (line stamps after the words)." },
    };

    for (const auto& c : cases)
    {
        const auto said = LrcFileMessages::conversion (LrcConversion::convert (c.text).survey);
        EXPECT_TRUE (said.contains (c.said)) << said;
        EXPECT_TRUE (said.endsWith ("Convert writes every stamp as a [mm:ss.xx] line of its own, in the order the lines are sung.")) << said;
    }
}

TEST (LrcFileMessages, SayNothingOfATextThatNeedsNoConversionAndWhyATooLargeOneIsNotConverted)
{
    for (const auto* text : { "[00:01.00]a\n[00:02.50]b", "[offset:0]\n[00:01.00]a", "plain words" })
        EXPECT_EQ (LrcFileMessages::conversion (LrcConversion::convert (text).survey), "") << text;

    // One line of many stamps and long words: converted, each stamp would copy the words.
    juce::String stamps;

    for (int i = 0; i < 2000; ++i)
        stamps << "[00:" << juce::String (i % 60).paddedLeft ('0', 2) << "]";

    // The source has 2,000 stamps of 7 characters and 900 characters of words, 14,900 in all. A
    // copy of the words for each stamp would come to 1.8 million characters.
    const auto said = LrcFileMessages::conversion (LrcConversion::convert (stamps + juce::String::repeatedString ("la ", 300)).survey);
    EXPECT_TRUE (said.contains (LrcFileMessages::tooLargeToConvert())) << said;
    EXPECT_FALSE (said.contains ("Convert writes")) << said;
}

TEST (LrcFileMessages, NameTheFileAndTheReasonForEveryFailure)
{
    using Failure = LrcFile::Failure;
    const juce::File file ("/songs/a song.lrc");

    for (const auto failure : { Failure::cannotOpen, Failure::notText, Failure::tooLarge, Failure::wordTooLong, Failure::unknownEncoding, Failure::notInEncoding })
    {
        LrcFile::Reading reading;
        reading.failure = failure;
        reading.encoding = "SHIFT_JIS";
        const auto said = LrcFileMessages::readingFailure (reading, file);
        EXPECT_TRUE (said.startsWith ("Couldn't ") && said.contains ("\"/songs/a song.lrc\"")) << said;
    }

    EXPECT_EQ (LrcFileMessages::readingFailure ({}, file), "") << "a file that gave text";
}
