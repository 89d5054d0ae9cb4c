/*
 * Keeps the latest levels in a ring as whole-decibel bins, with a count per bin, so that a
 * percentile needs one walk through the counts and no sorting.
 */
#include "LevelHistogram.h"

#include <algorithm>
#include <cmath>

LevelHistogram::LevelHistogram (int length)
    : recent ((size_t) std::max (1, length), 0)
{
}

void LevelHistogram::add (double decibels)
{
    const auto bin = (int) std::lround (std::clamp (std::isnan (decibels) ? (double) lowest : decibels, (double) lowest, (double) highest)) - lowest;

    if (kept == (int) recent.size())
        --counts[(size_t) recent[next]];
    else
        ++kept;

    recent[next] = bin;
    ++counts[(size_t) bin];
    next = (next + 1) % recent.size();
}

double LevelHistogram::percentile (double fraction, double whenEmpty) const noexcept
{
    if (kept == 0)
        return whenEmpty;

    // Of 5 levels, a fraction of 0.5 wants 2: the first bin where more than 2 are counted holds
    // the third lowest.
    const auto wanted = std::clamp (fraction, 0.0, 1.0) * (kept - 1);
    auto below = 0;

    for (size_t bin = 0; bin < counts.size(); ++bin)
    {
        below += counts[bin];

        if (below > wanted)
            return (double) ((int) bin + lowest);
    }

    return (double) highest;
}

void LevelHistogram::clear()
{
    counts.fill (0);
    next = 0;
    // The ring's old bins can stay: with kept at 0, add() overwrites them before it would subtract
    // them.
    kept = 0;
}
