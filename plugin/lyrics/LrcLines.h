#pragma once

#include <juce_core/juce_core.h>

/**
    Where the lines of a lyric text begin and end, as the parser, "Insert Time" and the song
    fields all read them: a line ends at a line feed, at a carriage return followed by a line feed
    (the pair is one break), or at a carriage return alone.
*/
struct LrcLines
{
    /** Whether a character ends a line. */
    static bool isBreak (juce::juce_wchar c) noexcept { return c == '\n' || c == '\r'; }

    /** The line that a position in `text` stands in, without its break. A position between the
        two characters of a CR LF pair stands at the end of the line they end. Positions count
        characters. */
    static juce::Range<int> lineAt (const juce::String& text, int position);

    /** Past the one break that starts at `p`, in UTF-8 bytes ending at `end`. */
    static const char* afterBreak (const char* p, const char* end) noexcept;
};
