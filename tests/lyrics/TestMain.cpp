#include "AssertionWatch.h"
#include "CrashReport.h"

#include <gtest/gtest.h>

// The lyric model and the editing logic need juce_core alone: no JUCE initialisation, no
// message loop and no display.
int main (int argc, char** argv)
{
    tamberlin::test::AssertionWatch assertions;
    ::testing::InitGoogleTest (&argc, argv);
    tamberlin::test::CrashReport::install();
    return RUN_ALL_TESTS();
}
