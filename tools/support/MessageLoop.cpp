#include "MessageLoop.h"

#include <sys/resource.h>

namespace juce
{
// JUCE's own step of its Linux message loop (juce_linux_Messaging.cpp), which its plug-in
// wrappers call too. MessageManager::runDispatchLoopUntil exists only where JUCE is built with
// modal loops, which the plug-in is not.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace tamberlin::test
{
namespace
{
/** Posts a message every few milliseconds while it lives, so that a wait for the next message
    also ends for a condition another thread changes outside the message loop. */
struct Heartbeat : private juce::Timer
{
    Heartbeat() { startTimer (2); }
    ~Heartbeat() override { stopTimer(); }

private:
    void timerCallback() override {}
};
} // namespace

bool runMessageLoopUntil (std::function<bool()> done, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    const Heartbeat heartbeat;

    // The condition is checked after every message, and once more after the ceiling has passed,
    // so a thread that was descheduled for a while still delivers what arrived meanwhile.
    for (;;)
    {
        if (done())
            return true;

        const auto expired = juce::Time::getMillisecondCounter() > deadline;

        // Waits in JUCE's own event poll for the next message, X event or heartbeat, and
        // delivers it.
        juce::dispatchNextMessageOnSystemQueue (false);

        if (expired)
            return done();
    }
}

bool deliverPendingMessages()
{
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    return runMessageLoopUntil ([delivered] { return *delivered; });
}

bool runMessageLoopPastTimer (int ms)
{
    auto fired = std::make_shared<bool> (false);
    juce::Timer::callAfterDelay (ms, [fired] { *fired = true; });
    return runMessageLoopUntil ([fired] { return *fired; }, ms + 10000);
}

void runMessageLoopQuietlyFor (int ms)
{
    struct Alarm : private juce::Timer
    {
        explicit Alarm (int delay) { startTimer (delay); }

        bool rang = false;

    private:
        void timerCallback() override
        {
            rang = true;
            stopTimer();
        }
    };

    for (Alarm alarm (ms); ! alarm.rang;)
        juce::dispatchNextMessageOnSystemQueue (false);
}

double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec + (double) (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
} // namespace tamberlin::test
