#include "CountIn.h"

#include <gtest/gtest.h>

TEST (CountIn, CountsInOnlyTheLastThreeSecondsBeforeALineAfterAGap)
{
    // An intro of 20 s, a verse with lines 4 s apart, a break of 16 s, and the last line.
    const std::vector<LyricLine> lines { { 20.0, "one" }, { 24.0, "two" }, { 28.0, "three" }, { 44.0, "after the break" } };

    const std::pair<double, int> cases[] = {
        { 0.0, 0 },
        { 16.9, 0 },
        { 17.0, 3 },
        { 17.5, 3 },
        { 18.0, 2 },
        { 19.2, 1 },
        { 19.99, 1 },
        { 20.0, 0 }, // the line has begun
        { 21.0, 0 },
        { 23.5, 0 }, // 4 s between stamps is no gap
        { 40.9, 0 },
        { 41.0, 3 },
        { 42.5, 2 },
        { 43.9, 1 },
        { 44.0, 0 },
        { 50.0, 0 },
    };

    for (const auto& [time, dots] : cases)
        EXPECT_EQ (CountIn::dotsAt (lines, time), dots) << "at " << time << " s";

    EXPECT_EQ (CountIn::dotsAt ({}, 1.0), 0);
    EXPECT_EQ (CountIn::dotsAt ({ { 2.0, "soon" } }, 0.5), 0) << "a song that starts at once has no count-in";
    EXPECT_EQ (CountIn::dotsAt ({ { 8.0, "after an intro of 8 s" } }, 6.5), 2);
}
