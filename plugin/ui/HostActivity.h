#pragma once

#include <cstdint>
#include <optional>

/**
    Tells from the count of blocks the audio thread has processed whether the host is still
    processing.

    Some hosts stop calling the plug-in altogether when they stop or deactivate it, which leaves
    the last transport the audio thread saw, playing perhaps, published for good. A host that
    has sent no block for about half a second is taken as stopped. It counts ticks of the
    window's timer, as ModeSwitch does, and a window that opens takes the host as stopped until
    it sees a block.
*/
class HostActivity
{
public:
    /** About half a second of the window's 33 ms ticks. */
    static constexpr int idleTicks = 15;

    /** One tick, with the count of blocks processed so far. True while blocks keep coming. */
    bool tick (std::uint32_t blocksProcessed) noexcept;

private:
    std::optional<std::uint32_t> lastCount;
    int ticksWithoutBlocks = idleTicks;
};
