#pragma once

#include "LyricLine.h"

#include <vector>

/** What a view of the lyrics shows at a time: the line being sung and the one after it. */
struct ShownLines
{
    juce::String current, next;

    /** The current line is the last one that has begun at `time`; the next is the one after it.
        `lines` are sorted by time. */
    static ShownLines at (const std::vector<LyricLine>& lines, double time);

    bool operator== (const ShownLines& other) const { return current == other.current && next == other.next; }
};
