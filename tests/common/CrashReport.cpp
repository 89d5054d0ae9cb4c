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

struct Watched
{
    int signal;
    const char* name;
};

// The names are the handler's own: strsignal may allocate and is not safe in a handler.
constexpr Watched watched[] = { { SIGSEGV, "SIGSEGV" }, { SIGBUS, "SIGBUS" }, { SIGILL, "SIGILL" }, { SIGFPE, "SIGFPE" }, { SIGABRT, "SIGABRT" } };
struct sigaction previous[std::size (watched)];

// write() only, which a signal handler may call.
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

void onCrash (int signal, siginfo_t* info, void*)
{
    size_t index = 0;

    while (index + 1 < std::size (watched) && watched[index].signal != signal)
        ++index;

    say ("\n*** ");
    say (watched[index].name);
    say (" while running ");
    say (runningTest);
    say ("; backtrace:\n");

    // backtrace() is safe here once it has run before (install() runs it): its first call loads
    // the unwinder. backtrace_symbols_fd() writes without allocating.
    void* frames[64];
    backtrace_symbols_fd (frames, backtrace (frames, (int) std::size (frames)), STDERR_FILENO);

    // A fault the program made happens again when the handler returns, and goes to the handler
    // that was there before (a sanitizer's, which reports it, or the default). A signal that was
    // sent (by kill, raise or abort) would not come again: it is raised once more with its
    // default action, which ends the program.
    if (info != nullptr && info->si_code > 0 && signal != SIGABRT)
    {
        sigaction (signal, &previous[index], nullptr);
        return;
    }

    struct sigaction defaultAction
    {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset (&defaultAction.sa_mask);
    sigaction (signal, &defaultAction, nullptr);

    sigset_t unblocked;
    sigemptyset (&unblocked);
    sigaddset (&unblocked, signal);
    sigprocmask (SIG_UNBLOCK, &unblocked, nullptr);
    raise (signal);
    _exit (128 + signal);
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

    for (size_t i = 0; i < std::size (watched); ++i)
    {
        struct sigaction action
        {};
        action.sa_sigaction = onCrash;
        sigemptyset (&action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigaction (watched[i].signal, &action, &previous[i]);
    }
}
} // namespace tamberlin::test
