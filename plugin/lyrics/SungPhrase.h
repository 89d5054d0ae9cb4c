#pragma once

#include <vector>

/**
    A phrase of singing heard in the audio: where it starts and ends on the host's timeline, in
    seconds, how long the singer paused before it, and where syllables start inside it.
*/
struct SungPhrase
{
    double start = 0.0, end = 0.0;
    double pauseBefore = 0.0;
    std::vector<double> onsets;
};
