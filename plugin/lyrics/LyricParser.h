#pragma once

#include "ParsedLyrics.h"

/**
    Reads lyric text in LRC form.

    Each line is trimmed, then taken as a [ti:], [ar:] or [al:] tag, as a line that starts with
    a [mm:ss.xx] stamp, or dropped. Malformed lines never make the parse fail.
*/
class LyricParser
{
public:
    /** Parses the whole text; a pure function of it. */
    static ParsedLyrics parse (const juce::String& text);

    /** The song-information key a line holds as parse() reads it: "ti", "ar" or "al", or empty
        when parse() takes the line for no tag. */
    static juce::String songInfoKeyOf (const juce::String& line);
};
