// The crash report every test program installs names the test and lets the crash take its
// course: the program dies of it, whether it made the fault or the signal was sent to it.

#include <gtest/gtest.h>

#include <csignal>
#include <sys/mman.h>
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
    // A page nothing may touch, rather than a null pointer, which the sanitizers catch first.
    auto* untouchable = static_cast<volatile int*> (mmap (nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE ((void*) untouchable, MAP_FAILED);

    EXPECT_DEATH (*untouchable = 1, "while running CrashReport.AFaultEndsTheProgramAfterTheReport");
    munmap ((void*) untouchable, 4096);
}
