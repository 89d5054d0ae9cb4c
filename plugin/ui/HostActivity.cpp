/*
 * Judges from changes in a block count and a steady clock whether blocks still arrive.
 */
#include "HostActivity.h"

#include <algorithm>

bool HostActivity::tick (std::uint32_t blocksProcessed, double nowMs, double blockMs) noexcept
{
    // The first call only records the count, having nothing to compare it with.
    if (lastCount.has_value() && *lastCount != blocksProcessed)
        lastBlockSeenMs = nowMs;

    lastCount = blocksProcessed;

    // With 1000 ms blocks the limit is 2000 ms, not 500.
    return lastBlockSeenMs.has_value() && nowMs - *lastBlockSeenMs < std::max (idleMs, 2.0 * blockMs);
}
