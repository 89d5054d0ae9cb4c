#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cmath>
#include <optional>

namespace tamberlin::test
{
/**
    A host's play head for the tests, the benchmarks and the fuzz targets: playing or stopped at
    a time, or giving no position at all. It answers as a VST3 host's process context does: the
    time in samples as well as in seconds, with the tempo, metre and frame rate a host fills in.
    One thread may change it while another reads it, as a host's audio thread moves the time on
    while the plug-in's window reads it.
*/
class FakePlayHead : public juce::AudioPlayHead
{
public:
    FakePlayHead() = default;

    FakePlayHead (bool playing, std::optional<double> seconds) { set (playing, seconds); }

    /** A position, playing or stopped, with a time or without one (any double, a hostile one
        included: the time in samples is given only for a finite time). */
    void set (bool playing, std::optional<double> seconds)
    {
        isPlaying.store (playing);
        hasTime.store (seconds.has_value());
        timeInSeconds.store (seconds.value_or (0.0));
        hasPosition.store (true);
    }

    /** No position at all, as a host that has no transport. */
    void setNoPosition() { hasPosition.store (false); }

    /** Moves the time on by a block of samples, as a playing host does. */
    void advance (int numSamples) { timeInSeconds.store (timeInSeconds.load() + numSamples / sampleRate.load()); }

    /** The rate samples are counted at; 48 kHz unless set. */
    void setSampleRate (double rate) { sampleRate.store (rate > 0.0 ? rate : 48000.0); }

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition.load())
            return {};

        PositionInfo info;
        info.setIsPlaying (isPlaying.load());

        if (hasTime.load())
        {
            const auto seconds = timeInSeconds.load();
            info.setTimeInSeconds (seconds);

            if (std::isfinite (seconds) && std::abs (seconds) < 1.0e12)
            {
                const auto samples = seconds * sampleRate.load();
                info.setTimeInSamples ((juce::int64) std::llround (samples));
                info.setBpm (120.0);
                info.setTimeSignature (TimeSignature { 4, 4 });
                info.setPpqPosition (seconds * 2.0);
                info.setPpqPositionOfLastBarStart (4.0 * std::floor (seconds / 2.0));
                info.setHostTimeNs ((juce::uint64) std::llround (std::max (0.0, seconds) * 1.0e9));
                info.setFrameRate (juce::AudioPlayHead::fps25);
            }
        }

        return info;
    }

private:
    std::atomic<bool> hasPosition { false }, isPlaying { false }, hasTime { false };
    std::atomic<double> timeInSeconds { 0.0 }, sampleRate { 48000.0 };
};
} // namespace tamberlin::test
