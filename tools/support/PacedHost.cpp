/*
 * Calls a processor from a thread of its own, one block per 10 ms of steady clock, moving the play
 * head on after each.
 */
#include "PacedHost.h"

namespace tamberlin::test
{
PacedHost::PacedHost (juce::AudioProcessor& p, double from)
    : processor (p)
{
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.setPlayHead (&playHead);
    playHead.set (true, from);
    started = std::chrono::steady_clock::now();
    audio = std::thread ([this] { run(); });
}

PacedHost::~PacedHost()
{
    running = false;
    audio.join();
    // Only after the join, when no block can still be using the play head that is about to go.
    processor.setPlayHead (nullptr);
}

void PacedHost::run()
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    auto next = started;

    while (running)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        playHead.advance (blockSize);
        // Counted from the previous target, not from now, so a late block does not delay those
        // after it.
        next += std::chrono::microseconds ((int) (1.0e6 * blockSize / sampleRate));
        std::this_thread::sleep_until (next);
    }
}
} // namespace tamberlin::test
