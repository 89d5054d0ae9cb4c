#pragma once

#include <array>
#include <vector>

/**
    The levels of the last few seconds of audio, in whole decibels, from which the quiet between
    phrases (a low percentile: the room, or the backing a microphone picks up) and the singing's
    loudest (a high one) are read as they change through a song.
*/
class LevelHistogram
{
public:
    /** Keeps the last `length` levels. */
    explicit LevelHistogram (int length);

    void add (double decibels);

    /** The level below which `fraction` of the kept levels lie; `whenEmpty` before any. */
    double percentile (double fraction, double whenEmpty) const noexcept;

    void clear();

    static constexpr int lowest = -100, highest = 0;

private:
    std::vector<int> recent;
    std::array<int, highest - lowest + 1> counts {};
    size_t next = 0;
    int kept = 0;
};
