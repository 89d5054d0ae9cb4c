#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace tamberlin::test
{
/** Delivers messages until `done` holds. False if it still does not after `timeoutMs`, a ceiling
    that only a real failure reaches. */
bool runMessageLoopUntil (std::function<bool()> done, int timeoutMs = 10000);

/** Delivers every message posted before the call: the change reports, clicks and updates that
    JUCE's controls send asynchronously. */
bool deliverPendingMessages();

/** Delivers messages until a timer started now for `ms` has fired, and so every timer that was
    due before it. For checking that a delayed action did not happen, or for keeping windows open
    while their own timers run. */
bool runMessageLoopPastTimer (int ms);

/** Delivers messages for `ms`, waking only for them: unlike the waits above, which wake every
    few milliseconds, it adds nothing to the processor time of a process measured idling. */
void runMessageLoopQuietlyFor (int ms);

/** The processor time this process has taken, all its threads, in seconds. */
double processCpuSeconds();
} // namespace tamberlin::test
