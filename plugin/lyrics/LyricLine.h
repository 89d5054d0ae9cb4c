#pragma once

#include <juce_core/juce_core.h>

/** One timed line of a song's lyrics. */
struct LyricLine
{
    /** Seconds from the start of the song; never negative. */
    double time = 0.0;

    /** The words sung from that time on; may be empty. */
    juce::String text;
};
