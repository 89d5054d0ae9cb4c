#pragma once

#include <juce_core/juce_core.h>

/**
    How a text reads as lyrics, told by the marks a wrong decoding leaves on it.

    Bytes read in the wrong encoding still make characters, but not the characters people
    write: symbols and controls among words; a word whose letters come from two alphabets; a
    punctuation mark or a symbol between two letters; accented letters that no one language has together;
    a capital after a small letter within a word; marks with nothing to sit on; forms that
    belong at the end of a word in its middle; spaces between the characters of a script
    written without them. Each is counted once where it occurs. Text written by people has few
    or none, so of several readings of the same bytes the one with the fewest is the one meant.
*/
struct LyricPlausibility
{
    /** The marks of a wrong decoding in `text`, counted. */
    static int oddities (const juce::String& text);
};
