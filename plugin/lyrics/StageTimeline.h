#pragma once

#include "LyricLine.h"

#include <vector>

/**
    What a stage shows over the whole song, as the times at which it changes: the lines
    (ShownLines) and the count-in's dots (CountIn). A view that has only the position, such as a
    phone's page following the plug-in by its own clock, shows the last step that has begun.
*/
struct StageTimeline
{
    /** From `from` seconds on (until the next step), the current and next line, as indices
        into the lines (-1 for none), and the dots. The first step holds from the earliest time. */
    struct Step
    {
        double from = 0.0;
        int current = -1, next = -1, dots = 0;
    };

    /** The steps for `lines`, sorted by time: a step only where something shown changes. */
    static std::vector<Step> of (const std::vector<LyricLine>& lines);
};
