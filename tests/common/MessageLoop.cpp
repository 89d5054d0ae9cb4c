#include "MessageLoop.h"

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
        juce::MessageManager::getInstance()->runDispatchLoopUntil (0);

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
