#pragma once

#include "FakePlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tamberlin::test
{
/** A host's audio thread, playing from a time on in blocks of 10 ms at the pace of the clock,
    as a sound card paces a host, until it goes. */
class PacedHost
{
public:
    PacedHost (juce::AudioProcessor& processor, double from);
    ~PacedHost();

    /** When the play head stood at `from`, by the steady clock. */
    std::chrono::steady_clock::time_point startedAt() const noexcept { return started; }

    static constexpr int blockSize = 480;
    static constexpr double sampleRate = 48000.0;

private:
    void run();

    juce::AudioProcessor& processor;
    FakePlayHead playHead { false, 0.0 };
    std::atomic<bool> running { true };
    std::chrono::steady_clock::time_point started;
    std::thread audio;
};
} // namespace tamberlin::test
