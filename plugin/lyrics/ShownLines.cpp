#include "ShownLines.h"

#include <algorithm>

ShownLines ShownLines::at (const std::vector<LyricLine>& lines, double time)
{
    if (lines.empty())
        return {};

    // A line whose time equals `time` has already begun, so search for the first one later.
    const auto later = std::upper_bound (lines.begin(), lines.end(), time, [] (double t, const LyricLine& line) { return t < line.time; });

    if (later == lines.begin())
        return { {}, later->text };

    return { std::prev (later)->text, later != lines.end() ? later->text : juce::String() };
}
