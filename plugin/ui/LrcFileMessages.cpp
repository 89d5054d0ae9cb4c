/*
 * Turns the outcome of a read or a conversion survey into sentences for dialogs. An empty string
 * means there is nothing to say, and conversion, which gathers its sentences in a list and joins
 * them with spaces, relies on that when it takes in the result of unwritableStamps. The functions
 * keep no state, so the wording depends only on the arguments and LrcFile's size limit.
 */
#include "LrcFileMessages.h"

namespace
{
// The verb is part of the words passed in, so that it agrees with the count: 1 gives "1 line is",
// while 0 and 3 give "0 lines are" and "3 lines are".
juce::String plural (int count, const char* one, const char* many)
{
    return juce::String (count) + " " + (count == 1 ? one : many);
}
} // namespace

juce::String LrcFileMessages::readingFailure (const LrcFile::Reading& reading, const juce::File& file)
{
    const auto name = "\"" + file.getFullPathName() + "\"";

    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a failure added without a message.
    switch (reading.failure)
    {
        case LrcFile::Failure::cannotOpen:
            return "Couldn't open " + name + " for reading.";
        case LrcFile::Failure::notText:
            return "Couldn't read " + name + ": it is not text.";
        case LrcFile::Failure::tooLarge:
            return "Couldn't read " + name + ": it is too large to be lyrics.";
        case LrcFile::Failure::wordTooLong:
            return "Couldn't read " + name + ": it has a word too long to be lyrics.";
        case LrcFile::Failure::unknownEncoding:
            return "Couldn't read " + name + ": it is neither UTF-8 nor UTF-16, and its encoding could not be recognised.";
        // This message names the encoding twice, so a reading with this failure must carry the
        // encoding's name although it has no text.
        case LrcFile::Failure::notInEncoding:
            return "Couldn't read " + name + ": it looks like " + reading.encoding + " text, but does not decode as " + reading.encoding + ".";
        case LrcFile::Failure::none:
            break;
    }

    return {};
}

juce::String LrcFileMessages::conversion (const LrcConversion::Survey& survey)
{
    juce::StringArray sentences;

    if (survey.linesInOtherForms > 0)
    {
        // Each form is a bit in survey.forms, and the order here is the order in the sentence. A
        // new form needs a row of its own, or its lines are counted without the form being named.
        const std::pair<LrcConversion::Form, const char*> names[] = {
            { LrcConversion::withoutHundredths, "stamps without hundredths" },
            { LrcConversion::oneDigitMinutes, "stamps with one digit of minutes" },
            { LrcConversion::threeDigitMinutes, "stamps with three digits of minutes" },
            { LrcConversion::oneDigitSeconds, "stamps with one digit of seconds" },
            { LrcConversion::tenths, "stamps with tenths" },
            { LrcConversion::milliseconds, "stamps with milliseconds" },
            { LrcConversion::colonBeforeHundredths, "stamps with a colon before the hundredths" },
            { LrcConversion::severalStamps, "several stamps on one line" },
            { LrcConversion::wordStamps, "word stamps" },
            { LrcConversion::stampsAfterWords, "line stamps after the words" },
        };

        juce::StringArray found;

        for (const auto& [form, name] : names)
            if ((survey.forms & form) != 0)
                found.add (name);

        // Three lines with tenths and word stamps between them give "3 lines are timed in a form
        // Tamberlin does not read (stamps with tenths, word stamps)."
        sentences.add (plural (survey.linesInOtherForms, "line is", "lines are") + " timed in a form Tamberlin does not read ("
                       + found.joinIntoString (", ") + ").");
    }

    if (survey.offsetMilliseconds != 0)
    {
        // Zeros are trimmed before the point, which keeps those of the whole part: 500 gives
        // "0.500" and then "0.5", and 10000 gives "10.000", "10." and then "10". The sign is
        // dropped here and told by "sooner" or "later" below.
        const auto seconds = juce::String ((double) std::abs (survey.offsetMilliseconds) / 1000.0, 3).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
        sentences.add ("An [offset:] tag moves every line " + seconds + " s " + (survey.offsetMilliseconds > 0 ? "sooner" : "later")
                       + ", which Tamberlin does not do by itself.");
    }

    // This has to come before the sentences about converting, which would otherwise make the
    // message non-empty for a survey that found nothing.
    if (sentences.isEmpty())
        return {};

    // Converting is not on offer for such a text, so the sentences on what it would do are left
    // out.
    if (survey.tooLargeToConvert)
    {
        sentences.add (tooLargeToConvert());
        return sentences.joinIntoString (" ");
    }

    // This may add an empty string, which is removed before joining so that it leaves no double
    // space.
    sentences.add (unwritableStamps (survey));
    sentences.add ("Convert writes every stamp as a [mm:ss.xx] line of its own, in the order the lines are sung.");
    sentences.removeEmptyStrings();
    return sentences.joinIntoString (" ");
}

juce::String LrcFileMessages::unwritableStamps (const LrcConversion::Survey& survey)
{
    if (survey.unwritableStamps == 0)
        return {};

    return plural (survey.unwritableStamps, "stamp falls", "stamps fall")
           + " before the start of the song or after 99:59.99, where no [mm:ss.xx] stamp can be: converting drops "
           + (survey.unwritableStamps == 1 ? "it" : "them") + ", and a line left with no stamp keeps its words, untimed.";
}

juce::String LrcFileMessages::tooLargeToConvert()
{
    // The division is between whole numbers, so a limit that is not a multiple of 1024 bytes is
    // shown rounded down.
    return "Converted, it would be larger than the largest text Tamberlin loads (" + juce::String (LrcFile::largestSize / 1024)
           + " KiB), so it can only be taken as it is.";
}
