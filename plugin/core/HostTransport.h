#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <optional>

/**
    The host's transport as the audio thread last saw it, handed to the message thread.

    JUCE's play head is only valid inside processBlock: read from the message thread, a VST3
    host's process context is copied on the audio thread while it is being read. So the audio
    thread reads it once per block and publishes what the window uses; the window reads that.

    When the host stops calling the plug-in (some suspend processing while stopped), the last
    published state stays, as JUCE's own play head would have answered; the count of published
    blocks tells the window that none come. Before the first block there is no play head.
*/
class HostTransport
{
public:
    /** How the host reports its transport. VST3 hosts report it with every block. LV2 hosts
        report it only when it changes (a start, a stop, a jump) and leave the plug-in to move the
        time on; JUCE's LV2 wrapper then gives no position for the blocks in between. */
    enum class Reporting
    {
        everyBlock,
        onChange
    };

    explicit HostTransport (Reporting howTheHostReports = Reporting::everyBlock) noexcept
        : reporting (howTheHostReports)
    {}

    /** One consistent reading of the transport. */
    struct State
    {
        bool hasPlayHead = false;
        bool hasPosition = false;
        bool isPlaying = false;
        std::optional<double> timeInSeconds;

        /** Whether the host reports its transport running. */
        bool playing() const noexcept { return hasPlayHead && hasPosition && isPlaying; }

        /** The play-head time when the lyrics can be placed at it: a time that is a number and not
            negative. Some hosts pass no transport at all, which can leave a time that is not one. */
        std::optional<double> usableTime() const noexcept;
    };

    /** Audio thread, once per block of `numSamples`: reads the play head, publishes what it
        says and returns it. Never waits, locks or allocates. Only one thread may publish at a
        time, as hosts guarantee for processBlock. */
    State publish (juce::AudioPlayHead* playHead, int numSamples, double sampleRate);

    /** Any thread: the state last published, never a mix of two blocks. */
    State read() const noexcept;

    /** Any thread: how long the last published block lasted, in seconds; 0 before the first
        block or when the host gave no sample rate. */
    double lastBlockSeconds() const noexcept { return blockSeconds.load (std::memory_order_relaxed); }

    /** Any thread: how many blocks have been published, modulo 2^31. */
    juce::uint32 countPublished() const noexcept { return sequence.load (std::memory_order_acquire) / 2; }

    /** Forgets where the transport was followed to, for hosts that report only its changes: after
        a deactivation the host reports afresh. Call only while no block is being processed. */
    void forgetFollowedPosition() noexcept { followed.reset(); }

private:
    State readPlayHead (juce::AudioPlayHead* playHead, int numSamples, double sampleRate);

    const Reporting reporting;

    // Audio thread only: where the transport will stand at the next block, for hosts that report
    // only its changes.
    std::optional<State> followed;

    // A sequence lock: the writer makes the count odd while it writes, readers retry until
    // they have read all fields between two equal, even counts.
    std::atomic<juce::uint32> sequence { 0 };
    std::atomic<bool> hasPlayHead { false };
    std::atomic<bool> hasPosition { false };
    std::atomic<bool> isPlaying { false };
    std::atomic<bool> hasTime { false };
    std::atomic<double> timeInSeconds { 0.0 };
    std::atomic<double> blockSeconds { 0.0 };
};
