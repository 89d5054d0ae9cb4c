#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>

/**
    What the audio thread hands the voice analysis: its input mixed to one channel and brought
    down to about 16 kHz (an average over each few samples), in packets stamped with the host's
    timeline.

    One writer, the audio thread, and one reader, the analysis thread, meet in a ring of packets
    without locks. The writer never waits: a packet that finds the ring full is dropped. Samples
    follow each other in time within a stretch; a stretch ends where the host stops, jumps (a
    loop, a moved play head), changes its rate, or a packet was dropped, so that the reader never
    takes two stretches for one.
*/
class VoiceTap
{
public:
    /** Samples in a packet: 16 ms at 16 kHz. */
    static constexpr int packetLength = 256;

    /** Packets the ring holds: about four seconds. */
    static constexpr int capacity = 256;

    /** The rate the input is brought down to, at most a third above or below. */
    static constexpr double analysisRate = 16000.0;

    struct Packet
    {
        /** The host's timeline time of the first sample, in seconds. */
        double startTime = 0.0;

        /** The rate of the samples here. */
        double sampleRate = 0.0;

        /** Which stretch the packet belongs to; it changes from one stretch to the next. */
        juce::uint32 stretch = 0;

        std::array<float, packetLength> samples;
    };

    static_assert (std::is_trivially_destructible_v<Packet>);

    VoiceTap();
    ~VoiceTap();

    /** Starts or stops taking packets. The ring is made the first time; call from one thread
        at a time, not the audio thread. */
    void setListening (bool shouldListen);

    /** Whether packets are being taken. */
    bool isListening() const noexcept { return listening.load (std::memory_order_acquire); }

    /** Audio thread, once per block: the block's input channels at the host's rate, and the
        timeline time of its first sample while the host plays (nothing otherwise). No locks,
        allocation or system calls. */
    void write (const float* const* channels, int numChannels, int numSamples, double sampleRate, std::optional<double> time) noexcept;

    /** Analysis thread: the oldest packet not yet read, into `packet`; false when there is none. */
    bool read (Packet& packet) noexcept;

    /** How many packets have been dropped because the ring was full. */
    juce::uint32 countDropped() const noexcept { return dropped.load (std::memory_order_relaxed); }

private:
    void breakStretch() noexcept;
    void endStretch() noexcept;
    void startPacket (double startTime) noexcept;
    void add (float sampleSum, double sampleTime) noexcept;
    void publish() noexcept;
    Packet* slot (juce::uint64 index) const noexcept;

    // Room for the packets, made as the writer first reaches each, so that the pages of a ring
    // no packet has reached yet are not resident.
    std::unique_ptr<std::byte[]> ringStorage;
    Packet* ring = nullptr;
    std::atomic<bool> listening { false };
    // Each side's index on a cache line of its own, so that neither side's writes take the
    // other's line away; each keeps the last value it read of the other's, and reads it again
    // only when that says the ring is full (the writer) or empty (the reader).
    alignas (64) std::atomic<juce::uint64> written { 0 };
    juce::uint64 takenSeen = 0;
    alignas (64) std::atomic<juce::uint64> taken { 0 };
    juce::uint64 writtenSeen = 0;
    alignas (64) std::atomic<juce::uint32> dropped { 0 };

    // The audio thread's own: the packet being filled (in the ring, or aside while the ring is
    // full) and where the stretch stands.
    Packet* filling = nullptr;
    Packet discarded;
    int filled = 0, factor = 0, averaged = 0;
    float sum = 0.0f;
    double rate = 0.0;
    std::optional<double> expectedTime;
    juce::uint32 stretch = 0;

    JUCE_DECLARE_NON_COPYABLE (VoiceTap)
};
