#include "TestPlayHead.h"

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

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

void runMessageLoopFor (int ms)
{
    runMessageLoopUntil ([] { return false; },
                         ms);
}
} // namespace tamberlin::test
