#pragma once

#include "FakePlayHead.h"
#include "MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tamberlin::test
{
/** A host's transport for one processor. What a test sets reaches the processor as a host's
    does: through the play head, read while a block is processed. */
class TestTransport : public FakePlayHead,
                      private juce::Timer
{
public:
    explicit TestTransport (juce::AudioProcessor&);
    ~TestTransport() override;

    /** Reports a position, with or without a time (in seconds, and in samples at the processor's
        rate), and processes a block. */
    void set (bool playing, juce::Optional<double> seconds);

    /** Keeps the play head but reports no position, and processes a block. */
    void setNoPosition();

    /** Attaches the play head or takes it away, and processes a block. */
    void setAttached (bool attached);

    /** Processes one short block, as a host does on its audio thread. */
    void processBlock();

    /** Keeps processing a block every 10 ms on the message thread, as a running host keeps
        calling the plug-in, or stops. Only for tests that process no blocks elsewhere. */
    void keepProcessing (bool shouldKeepProcessing);

    /** Processes the blocks that follow as a host does for a bypassed plug-in. */
    void setBypassed (bool shouldBeBypassed);

private:
    void timerCallback() override { processBlock(); }

    bool bypassed = false;
    juce::AudioProcessor& processor;
    juce::AudioBuffer<float> buffer { 2, 16 };
    juce::MidiBuffer midi;
};
} // namespace tamberlin::test
