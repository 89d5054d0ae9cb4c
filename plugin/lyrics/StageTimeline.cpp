#include "StageTimeline.h"

#include "CountIn.h"

#include <algorithm>
#include <limits>

std::vector<StageTimeline::Step> StageTimeline::of (const std::vector<LyricLine>& lines)
{
    // Where the dots change: the count-in's whole seconds before each line after a gap.
    std::vector<double> times;

    for (size_t i = 0; i < lines.size(); ++i)
    {
        times.push_back (lines[i].time);
        const auto previousStamp = i == 0 ? 0.0 : lines[i - 1].time;

        if (lines[i].time - previousStamp >= CountIn::shortestGap)
            for (int s = CountIn::seconds; s >= 1; --s)
                times.push_back (lines[i].time - s);
    }

    std::sort (times.begin(), times.end());
    times.erase (std::unique (times.begin(), times.end()), times.end());

    std::vector<Step> steps;
    const auto stepAt = [&lines] (double from) {
        // The last line begun at `from`: several lines at one time show the last of them.
        const auto later = std::upper_bound (lines.begin(), lines.end(), from, [] (double t, const LyricLine& line) { return t < line.time; });
        const auto next = (int) (later - lines.begin());
        return Step { from, next - 1, next < (int) lines.size() ? next : -1, CountIn::dotsAt (lines, from) };
    };

    steps.push_back (stepAt (-std::numeric_limits<double>::max()));

    for (const auto time : times)
    {
        const auto step = stepAt (time);
        const auto& last = steps.back();

        if (step.current != last.current || step.next != last.next || step.dots != last.dots)
            steps.push_back (step);
    }

    return steps;
}
