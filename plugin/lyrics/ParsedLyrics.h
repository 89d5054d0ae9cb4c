#pragma once

#include "LyricLine.h"

#include <vector>

/** What the lyric text yields: the song information and the timed lines in time order. */
struct ParsedLyrics
{
    juce::String title;
    juce::String artist;
    juce::String album;

    /** Ordered by non-decreasing time; lines with equal times come in no particular order. */
    std::vector<LyricLine> lines;
};
