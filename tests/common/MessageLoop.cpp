#include "MessageLoop.h"

namespace juce
{
// JUCE's Linux message loop. The plug-in is built without modal loops, so tests deliver
// messages one at a time through this instead.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace tamberlin::test
{
bool runMessageLoopUntil (std::function<bool()> done, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // The condition is checked after every message, and the ceiling only when no message is
    // waiting, so a thread that was descheduled for a while still delivers what arrived.
    for (;;)
    {
        if (done())
            return true;

        if (juce::dispatchNextMessageOnSystemQueue (true))
            continue;

        if (juce::Time::getMillisecondCounter() > deadline)
            return done();

        juce::Thread::sleep (1);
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
} // namespace tamberlin::test
