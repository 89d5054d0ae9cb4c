#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tamberlin::test
{
/** A host's transport for one processor. What a test sets reaches the processor as a host's
    does: through the play head, read while a block is processed. */
class TestTransport : public juce::AudioPlayHead
{
public:
    explicit TestTransport (juce::AudioProcessor&);
    ~TestTransport() override;

    juce::Optional<PositionInfo> getPosition() const override { return position; }

    /** Reports a position, with or without a time, and processes a block. */
    void set (bool playing, juce::Optional<double> seconds);

    /** Keeps the play head but reports no position, and processes a block. */
    void setNoPosition();

    /** Attaches the play head or takes it away, and processes a block. */
    void setAttached (bool attached);

    /** Processes one short block, as a host does on its audio thread. */
    void processBlock();

private:
    juce::AudioProcessor& processor;
    juce::Optional<PositionInfo> position;
    juce::AudioBuffer<float> buffer { 2, 16 };
    juce::MidiBuffer midi;
};

/** Delivers messages until `done` holds. False if it still does not after `timeoutMs`, a ceiling
    that only a real failure reaches. */
bool runMessageLoopUntil (std::function<bool()> done, int timeoutMs = 10000);

/** Delivers every message posted before the call: the change reports, clicks and updates that
    JUCE's controls send asynchronously. */
bool deliverPendingMessages();

/** Delivers messages until a timer started now for `ms` has fired, and so every timer that was
    due before it. For checking that a delayed action did not happen. */
bool runMessageLoopPastTimer (int ms);
} // namespace tamberlin::test
