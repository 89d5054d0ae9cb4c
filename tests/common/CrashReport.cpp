#include "CrashReport.h"

#include <gtest/gtest.h>

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace tamberlin::test
{
namespace
{
// Written at the start of each test and read in the signal handler, which may only copy it.
char runningTest[512] = "(before the first test)";

constexpr int signals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };
struct sigaction previous[std::size (signals)];

void say (const char* text)
{
    for (auto left = std::strlen (text); left > 0;)
    {
        const auto written = ::write (STDERR_FILENO, text, left);

        if (written <= 0)
            return;

        text += written;
        left -= (size_t) written;
    }
}

void onCrash (int signal)
{
    say ("\n*** ");
    say (strsignal (signal));
    say (" while running ");
    say (runningTest);
    say ("; backtrace:\n");

    void* frames[64];
    backtrace_symbols_fd (frames, backtrace (frames, (int) std::size (frames)), STDERR_FILENO);

    // The handler that was there before (a sanitizer's, or the default) takes over: a fault
    // happens again when the handler returns, an abort is raised again.
    for (size_t i = 0; i < std::size (signals); ++i)
        if (signals[i] == signal)
            sigaction (signal, &previous[i], nullptr);

    if (signal == SIGABRT)
        raise (signal);
}

struct RunningTest : ::testing::EmptyTestEventListener
{
    void OnTestStart (const ::testing::TestInfo& test) override
    {
        std::snprintf (runningTest, sizeof (runningTest), "%s.%s", test.test_suite_name(), test.name());
    }

    void OnTestEnd (const ::testing::TestInfo& test) override
    {
        std::snprintf (runningTest, sizeof (runningTest), "(between tests, after %s.%s)", test.test_suite_name(), test.name());
    }
};
} // namespace

void CrashReport::install()
{
    std::setvbuf (stdout, nullptr, _IOLBF, 0);

    // The first backtrace loads the unwinder, which a signal handler must not have to do.
    void* frames[4];
    backtrace (frames, 4);

    ::testing::UnitTest::GetInstance()->listeners().Append (new RunningTest());

    for (size_t i = 0; i < std::size (signals); ++i)
    {
        struct sigaction action
        {};
        action.sa_handler = onCrash;
        sigemptyset (&action.sa_mask);
        action.sa_flags = SA_NODEFER;
        sigaction (signals[i], &action, &previous[i]);
    }
}
} // namespace tamberlin::test
