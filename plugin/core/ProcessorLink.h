#pragma once

#include <memory>
#include <mutex>

class TamberlinAudioProcessor;

/**
    A way to the processor for what may outlive it: a report to the host on its way, a stage
    window the singer keeps open. Hosts may free the processor on any thread; once it is freed,
    the link leads nowhere. Freeing waits only for a use in progress, never for a thread.
*/
class ProcessorLink
{
public:
    explicit ProcessorLink (TamberlinAudioProcessor& processor) noexcept
        : target (&processor)
    {}

    /** Calls `use` with the processor if it is still there, holding it meanwhile; whether it was. */
    template <typename Use>
    bool use (Use&& useIt)
    {
        const std::lock_guard lock (mutex);

        if (target == nullptr)
            return false;

        useIt (*target);
        return true;
    }

    /** Whether the processor is still there. */
    bool isAlive()
    {
        const std::lock_guard lock (mutex);
        return target != nullptr;
    }

    /** Called by the processor as it is freed. */
    void sever() noexcept
    {
        const std::lock_guard lock (mutex);
        target = nullptr;
    }

private:
    std::mutex mutex;
    TamberlinAudioProcessor* target;
};
