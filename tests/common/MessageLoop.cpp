#include "MessageLoop.h"

namespace juce
{
// JUCE's own step of its Linux message loop (juce_linux_Messaging.cpp), which its plug-in
// wrappers call too. MessageManager::runDispatchLoopUntil exists only where JUCE is built with
// modal loops, which the plug-in is not.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace tamberlin::test
{
bool runMessageLoopUntil (std::function<bool()> done, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // The condition is checked after every message, and once more after the ceiling has passed,
    // so a thread that was descheduled for a while still delivers what arrived meanwhile.
    for (;;)
    {
        if (done())
            return true;

        const auto expired = juce::Time::getMillisecondCounter() > deadline;

        // One pending message, or a millisecond's rest when there is none.
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);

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
} // namespace tamberlin::test
