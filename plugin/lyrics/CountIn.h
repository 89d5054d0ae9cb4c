#pragma once

#include "LyricLine.h"

#include <optional>
#include <vector>

/**
    The count-in a singer sees before a line that follows a gap: three dots that go out one a
    second over the last three seconds before the line, as karaoke screens count a singer in
    after an instrumental break, and before the first line of a song with an intro.

    A gap is the time between the stamp of the line being sung (the song's start before the
    first line) and the next line's; from eight seconds on, the current line, a few seconds long,
    has ended well before the count-in begins.
*/
struct CountIn
{
    /** The shortest gap, in seconds, before a line that is counted in. */
    static constexpr double shortestGap = 8.0;

    /** How many seconds before the line the count-in begins: one dot for each. */
    static constexpr int seconds = 3;

    /** How many dots show at `time` before the line that comes next in `lines` (sorted by
        time): 3, 2 or 1 while it is counted in, 0 otherwise. */
    static int dotsAt (const std::vector<LyricLine>& lines, double time);
};
