#pragma once

#include <cstdint>
#include <optional>

/**
    Tells from the count of blocks the audio thread has processed whether the host is still
    processing.

    Some hosts stop calling the plug-in altogether when they stop or deactivate it, which leaves
    the last transport the audio thread saw, playing perhaps, published for good. A host that
    has sent no block for half a second, measured on a clock and not in the window's timer ticks
    (which stretch when the message thread is busy), is taken as stopped; for a host whose own
    blocks are long, no block for twice their length. A window that opens takes the host as
    stopped until it sees a block.
*/
class HostActivity
{
public:
    /** How long without a block makes a host stopped, unless its blocks are longer. */
    static constexpr double idleMs = 500.0;

    /** One look, at `nowMs` on a steady clock, with the count of blocks processed so far and the
        length of the host's last block. True while blocks keep coming. */
    bool tick (std::uint32_t blocksProcessed, double nowMs, double blockMs) noexcept;

private:
    std::optional<std::uint32_t> lastCount;
    std::optional<double> lastBlockSeenMs;
};
