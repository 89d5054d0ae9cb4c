/*
 * Turns LRC text into a title, artist, album and a time-sorted list of lyric lines. Each trimmed,
 * non-empty line is tried first as a ti, ar or al tag and then as a fixed-width [mm:ss.xx] stamp;
 * a line that matches neither adds nothing. Sorting happens once at the end, so the order of the
 * text decides only between equal times.
 */
#include "ReferenceParser.h"

#include <algorithm>

namespace tamberlin::test
{
ParsedLyrics parseByTheBook (const juce::String& text)
{
    ParsedLyrics result;
    juce::StringArray lines;
    lines.addLines (text);

    for (auto line : lines)
    {
        line = line.trim();

        if (line.isEmpty())
            continue;

        if (line.startsWithChar ('[') && line.endsWithChar (']'))
        {
            const auto inner = line.substring (1, line.length() - 1);
            const auto colon = inner.indexOfChar (':');

            // Another key must fall through to the stamp test and not be skipped: "[00:12.50]" has
            // a colon as well and gives the key "00".
            if (colon >= 0)
            {
                const auto key = inner.substring (0, colon).trim().toLowerCase();
                // The value is not trimmed, so "[TI: Song]" gives " Song". A repeated tag replaces
                // the earlier value.
                const auto value = inner.substring (colon + 1);

                if (key == "ti")
                {
                    result.title = value;
                    continue;
                }
                if (key == "ar")
                {
                    result.artist = value;
                    continue;
                }
                if (key == "al")
                {
                    result.album = value;
                    continue;
                }
            }
        }

        auto isDigit = [&line] (int i) { return line[i] >= '0' && line[i] <= '9'; };

        if (line.length() >= 10 && line[0] == '[' && line.indexOfChar (']') == 9 && line[3] == ':' && line[6] == '.'
            && isDigit (1) && isDigit (2) && isDigit (4) && isDigit (5) && isDigit (7) && isDigit (8))
        {
            // "[01:23.45]" gives 1 * 60 + 23 + 45 / 100.0 = 83.45 seconds. Seconds above 59 are
            // accepted and simply added.
            const auto time = (line.substring (1, 3).getIntValue() * 60.0 + line.substring (4, 6).getIntValue())
                              + line.substring (7, 9).getIntValue() / 100.0;
            result.lines.push_back ({ time, line.substring (10) });
        }
    }

    std::stable_sort (result.lines.begin(), result.lines.end(),
                      [] (const LyricLine& a, const LyricLine& b) { return a.time < b.time; });
    return result;
}
} // namespace tamberlin::test
