#pragma once

#include "LrcConversion.h"
#include "LrcFile.h"

/** What the singer reads about an LRC file: why one gave no text, and what converting its
    timing would do, in plain words for the window's dialogs and notices. */
struct LrcFileMessages
{
    /** Why a file gave no text; empty when it gave some. */
    static juce::String readingFailure (const LrcFile::Reading& reading, const juce::File& file);

    /** What a survey found; empty when it found nothing. */
    static juce::String conversion (const LrcConversion::Survey& survey);

    /** What converting does with stamps it cannot write; empty when there are none. */
    static juce::String unwritableStamps (const LrcConversion::Survey& survey);

    /** Why a text too large converted is not converted. */
    static juce::String tooLargeToConvert();
};
