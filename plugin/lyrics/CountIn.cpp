#include "CountIn.h"

#include <algorithm>
#include <cmath>

int CountIn::dotsAt (const std::vector<LyricLine>& lines, double time)
{
    // The first line that has not begun, as the display finds it.
    const auto next = std::upper_bound (lines.begin(), lines.end(), time, [] (double t, const LyricLine& line) { return t < line.time; });

    if (next == lines.end())
        return 0;

    const auto previousStamp = next == lines.begin() ? 0.0 : std::prev (next)->time;
    const auto left = next->time - time;

    if (next->time - previousStamp < shortestGap || ! (left > 0.0) || left > (double) seconds)
        return 0;

    return (int) std::ceil (left);
}
