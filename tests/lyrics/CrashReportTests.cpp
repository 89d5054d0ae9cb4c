// The crash report every test program installs names the test and lets the crash take its
// course: the program dies of it, whether it made the fault or the signal was sent to it.

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

TEST (CrashReport, ASignalSentToTheProgramEndsItAfterTheReport)
{
    for (const auto signal : { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT })
    {
        SCOPED_TRACE (signal);
        EXPECT_EXIT (kill (getpid(), signal), ::testing::KilledBySignal (signal), "while running CrashReport.ASignalSentToTheProgramEndsItAfterTheReport");
    }
}

TEST (CrashReport, AFaultEndsTheProgramAfterTheReport)
{
    EXPECT_DEATH (
        {
            volatile int* nowhere = nullptr;
            *nowhere = 1;
        },
        "while running CrashReport.AFaultEndsTheProgramAfterTheReport");
}
