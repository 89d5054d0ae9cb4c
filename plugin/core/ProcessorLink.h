#pragma once

#include <functional>
#include <map>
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

    /** Calls `onSevered` once the processor is freed, on the thread that frees it, after the
        link leads nowhere, in place of what was given for `owner` before. */
    void whenSevered (const void* owner, std::function<void()> onSevered)
    {
        const std::lock_guard lock (mutex);
        listeners[owner] = std::move (onSevered);
    }

    /** Calls nothing more for `owner`. */
    void forget (const void* owner)
    {
        const std::lock_guard lock (mutex);
        listeners.erase (owner);
    }

    /** Called by the processor as it is freed. */
    void sever()
    {
        std::map<const void*, std::function<void()>> told;

        {
            const std::lock_guard lock (mutex);
            target = nullptr;
            told.swap (listeners);
        }

        for (auto& [owner, onSevered] : told)
            onSevered();
    }

private:
    std::mutex mutex;
    TamberlinAudioProcessor* target;
    std::map<const void*, std::function<void()>> listeners;
};
