#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <utility>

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

    /** The UTF-8 bytes from `begin` to `end` without the white space around them. */
    static std::pair<const char*, const char*> trim (const char* begin, const char* end) noexcept;

    /** Calls `visit (begin, end)` with the UTF-8 bytes of each line of `text`, in order and
        without its break; a break at the very end starts no line. Line breaks are ASCII, so the
        bytes are split without decoding. The length is taken from the bytes themselves: a
        string made from non-canonical UTF-8 (an overlong sequence, say) holds more bytes than
        re-encoding its characters would need. */
    template <typename Visit>
    static void forEachLine (const juce::String& text, Visit&& visit)
    {
        const auto* p = text.toRawUTF8();
        const auto* const textEnd = p + std::strlen (p);

        while (p < textEnd)
        {
            const auto* lineEnd = p;

            while (lineEnd < textEnd && ! isBreak ((juce::juce_wchar) *lineEnd))
                ++lineEnd;

            visit (p, lineEnd);
            p = afterBreak (lineEnd, textEnd);
        }
    }
};
