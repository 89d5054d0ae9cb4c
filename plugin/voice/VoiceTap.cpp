#include "VoiceTap.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
/** `count` samples into `out` from `offset` on, each the scaled sum of `factor` frames of all
    channels, read where the host left them and written straight into the packet: a block the
    host's thread finds in a cold cache then costs the few lines of the packet, not a scratch
    buffer's too. Each frame's channels are summed first, then the frames, in that order. */
inline void average (float* out, const float* const* channels, int numChannels, int offset, int count, float scale, int factor) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        auto total = 0.0f;

        for (int k = 0; k < factor; ++k)
        {
            const auto n = offset + j * factor + k;
            auto frame = channels[0][n];

            for (int channel = 1; channel < numChannels; ++channel)
                frame += channels[channel][n];

            total += frame;
        }

        out[j] = total * scale;
    }
}

/** The same for one or two channels and the factors of the common rates (16, 32, 44.1 and
    48, 96 kHz), whose loops the compiler then unrolls. */
template <int numChannels, int factor>
void average (float* out, const float* const* channels, int offset, int count, float scale) noexcept
{
    average (out, channels, numChannels, offset, count, scale, factor);
}

template <int numChannels>
void average (float* out, const float* const* channels, int offset, int count, float scale, int factor) noexcept
{
    switch (factor)
    {
        case 1:
            return average<numChannels, 1> (out, channels, offset, count, scale);
        case 2:
            return average<numChannels, 2> (out, channels, offset, count, scale);
        case 3:
            return average<numChannels, 3> (out, channels, offset, count, scale);
        case 6:
            return average<numChannels, 6> (out, channels, offset, count, scale);
        default:
            return average (out, channels, numChannels, offset, count, scale, factor);
    }
}
} // namespace

VoiceTap::VoiceTap() = default;
VoiceTap::~VoiceTap() = default;

void VoiceTap::setListening (bool shouldListen)
{
    // Left as the allocator gives it: pages no packet has reached are not resident.
    if (shouldListen && ring == nullptr)
    {
        ringStorage.reset (new std::byte[sizeof (Packet) * (size_t) capacity]);
        ring = reinterpret_cast<Packet*> (ringStorage.get());
    }

    listening.store (shouldListen, std::memory_order_release);
}

void VoiceTap::breakStretch() noexcept
{
    if (filled > 0 || averaged > 0 || expectedTime.has_value())
        ++stretch;

    filled = 0;
    averaged = 0;
    sum = 0.0f;
}

void VoiceTap::endStretch() noexcept
{
    breakStretch();
    expectedTime.reset();
}

VoiceTap::Packet* VoiceTap::slot (juce::uint64 index) const noexcept
{
    return ring + (size_t) (index % (juce::uint64) capacity);
}

void VoiceTap::publish() noexcept
{
    const auto at = written.load (std::memory_order_relaxed);

    // A packet begun while the ring was full goes in if the reader has made room since.
    if (filling == &discarded)
    {
        takenSeen = taken.load (std::memory_order_acquire);

        if (at - takenSeen >= (juce::uint64) capacity)
        {
            dropped.fetch_add (1, std::memory_order_relaxed);
            breakStretch();
            return;
        }

        new (slot (at)) Packet (discarded);
    }

    written.store (at + 1, std::memory_order_release);
    filled = 0;
}

void VoiceTap::startPacket (double startTime) noexcept
{
    // The packet is filled in its place in the ring when the reader has left it, so that it is
    // written once; while the ring is full, it is filled aside.
    const auto at = written.load (std::memory_order_relaxed);

    if (at - takenSeen >= (juce::uint64) capacity)
        takenSeen = taken.load (std::memory_order_acquire);

    filling = at - takenSeen < (juce::uint64) capacity ? slot (at) : &discarded;

    // The ring's first lap makes each packet where it is filled.
    if (filling != &discarded && at < (juce::uint64) capacity)
        new (filling) Packet;

    filling->startTime = startTime;
    filling->sampleRate = rate / factor;
    filling->stretch = stretch;
}

void VoiceTap::add (float sampleSum, double sampleTime) noexcept
{
    if (filled == 0)
        startPacket (sampleTime);

    filling->samples[(size_t) filled] = sampleSum;

    if (++filled == packetLength)
        publish();
}

void VoiceTap::write (const float* const* channels, int numChannels, int numSamples, double sampleRate, std::optional<double> time) noexcept
{
    if (! isListening() || ! time.has_value() || ! std::isfinite (*time) || numChannels <= 0 || numSamples <= 0 || ! (sampleRate > 0.0))
    {
        endStretch();
        return;
    }

    if (sampleRate != rate)
    {
        endStretch();
        rate = sampleRate;
        factor = juce::jmax (1, juce::roundToInt (sampleRate / analysisRate));
    }

    // A host's times follow from its sample counts, so a block that does not start where the
    // last one ended is a jump; a few milliseconds are left for hosts that round.
    constexpr double tolerance = 0.005;

    if (expectedTime.has_value() && std::abs (*time - *expectedTime) > tolerance)
        endStretch();

    // The time of an averaged sample is that of the first it averages.
    const auto start = *time - averaged / sampleRate;
    expectedTime = *time + numSamples / sampleRate;

    const auto scale = 1.0f / (float) (factor * numChannels);
    int i = 0;

    // A sample begun in the last block.
    for (; averaged > 0 && i < numSamples; ++i)
    {
        for (int channel = 0; channel < numChannels; ++channel)
            sum += channels[channel][i];

        if (++averaged == factor)
        {
            add (sum * scale, start);
            sum = 0.0f;
            averaged = 0;
        }
    }

    // Whole samples, a packet's worth at a time.
    while (i + factor <= numSamples)
    {
        if (filled == 0)
            startPacket (*time + i / rate);

        const auto count = std::min (packetLength - filled, (numSamples - i) / factor);
        auto* out = filling->samples.data() + filled;

        if (numChannels == 1)
            average<1> (out, channels, i, count, scale, factor);
        else if (numChannels == 2)
            average<2> (out, channels, i, count, scale, factor);
        else
            average (out, channels, numChannels, i, count, scale, factor);

        filled += count;
        i += count * factor;

        if (filled == packetLength)
            publish();
    }

    for (; i < numSamples; ++i, ++averaged)
        for (int channel = 0; channel < numChannels; ++channel)
            sum += channels[channel][i];
}

bool VoiceTap::read (Packet& packet) noexcept
{
    const auto at = taken.load (std::memory_order_relaxed);

    if (at == writtenSeen)
        writtenSeen = written.load (std::memory_order_acquire);

    if (at == writtenSeen)
        return false;

    packet = *slot (at);
    taken.store (at + 1, std::memory_order_release);
    return true;
}
