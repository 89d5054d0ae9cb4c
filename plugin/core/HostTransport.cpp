#include "HostTransport.h"

#include <thread>

std::optional<double> HostTransport::State::usableTime() const noexcept
{
    if (! hasPlayHead || ! hasPosition || ! timeInSeconds.has_value())
        return {};

    if (std::isnan (*timeInSeconds) || *timeInSeconds < 0.0)
        return {};

    return timeInSeconds;
}

HostTransport::State HostTransport::readPlayHead (juce::AudioPlayHead* playHead, int numSamples, double sampleRate)
{
    State state;
    state.hasPlayHead = playHead != nullptr;

    if (playHead == nullptr)
    {
        followed.reset();
        return state;
    }

    if (const auto position = playHead->getPosition())
    {
        state.hasPosition = true;
        state.isPlaying = position->getIsPlaying();

        if (const auto time = position->getTimeInSeconds())
            state.timeInSeconds = *time;
    }
    else if (reporting == Reporting::onChange && followed.has_value())
    {
        state = *followed;
    }

    if (reporting == Reporting::onChange && state.hasPosition)
    {
        followed = state;

        if (state.isPlaying && state.timeInSeconds.has_value() && sampleRate > 0.0)
            *followed->timeInSeconds += numSamples / sampleRate;
    }

    return state;
}

HostTransport::State HostTransport::publish (juce::AudioPlayHead* playHead, int numSamples, double sampleRate)
{
    const auto state = readPlayHead (playHead, numSamples, sampleRate);
    blockSeconds.store (sampleRate > 0.0 && numSamples > 0 ? (double) numSamples / sampleRate : 0.0, std::memory_order_relaxed);

    // The fields are stored with release and loaded with acquire rather than fenced (fences
    // are lost on ThreadSanitizer): a reader that sees any new field then sees the odd count.
    // On x86 all of these are plain moves.
    const auto count = sequence.load (std::memory_order_relaxed);
    sequence.store (count + 1, std::memory_order_relaxed);

    hasPlayHead.store (state.hasPlayHead, std::memory_order_release);
    hasPosition.store (state.hasPosition, std::memory_order_release);
    isPlaying.store (state.isPlaying, std::memory_order_release);
    hasTime.store (state.timeInSeconds.has_value(), std::memory_order_release);
    timeInSeconds.store (state.timeInSeconds.value_or (0.0), std::memory_order_release);

    sequence.store (count + 2, std::memory_order_release);
    return state;
}

HostTransport::State HostTransport::read() const noexcept
{
    for (int attempt = 0;; ++attempt)
    {
        const auto before = sequence.load (std::memory_order_acquire);

        State state;
        state.hasPlayHead = hasPlayHead.load (std::memory_order_acquire);
        state.hasPosition = hasPosition.load (std::memory_order_acquire);
        state.isPlaying = isPlaying.load (std::memory_order_acquire);
        const auto time = timeInSeconds.load (std::memory_order_acquire);

        if (hasTime.load (std::memory_order_acquire))
            state.timeInSeconds = time;

        if ((before & 1) == 0 && sequence.load (std::memory_order_relaxed) == before)
            return state;

        // The audio thread is in the middle of a publish, which takes a few nanoseconds unless
        // it was preempted there; then give it the core.
        if (attempt > 64)
            std::this_thread::yield();
    }
}
