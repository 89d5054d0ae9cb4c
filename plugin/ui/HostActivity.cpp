#include "HostActivity.h"

bool HostActivity::tick (std::uint32_t blocksProcessed) noexcept
{
    if (lastCount.has_value() && *lastCount != blocksProcessed)
        ticksWithoutBlocks = 0;
    else if (ticksWithoutBlocks < idleTicks)
        ++ticksWithoutBlocks;

    lastCount = blocksProcessed;
    return ticksWithoutBlocks < idleTicks;
}
