/*
 * Acts as the processor's play head and runs blocks through it, so that a changed position or
 * attachment is followed at once by a block in which the processor can read it.
 */
#include "TestTransport.h"

namespace tamberlin::test
{
TestTransport::TestTransport (juce::AudioProcessor& p)
    : processor (p)
{
    processor.setPlayHead (this);
}

TestTransport::~TestTransport()
{
    // No timed block may run once the play head is detached.
    stopTimer();
    processor.setPlayHead (nullptr);
}

void TestTransport::set (bool playing, juce::Optional<double> seconds)
{
    // The rate comes first, so that the time in samples matches the processor's; a rate of 0
    // becomes 48000.
    setSampleRate (processor.getSampleRate());
    FakePlayHead::set (playing, seconds.hasValue() ? std::optional<double> (*seconds) : std::nullopt);
    processor.setPlayHead (this);
    processBlock();
}

void TestTransport::setNoPosition()
{
    FakePlayHead::setNoPosition();
    processBlock();
}

void TestTransport::setAttached (bool attached)
{
    processor.setPlayHead (attached ? this : nullptr);
    processBlock();
}

void TestTransport::processBlock()
{
    buffer.clear();

    if (bypassed)
        processor.processBlockBypassed (buffer, midi);
    else
        processor.processBlock (buffer, midi);
}

void TestTransport::keepProcessing (bool shouldKeepProcessing)
{
    if (shouldKeepProcessing)
        startTimer (10);
    else
        stopTimer();
}

void TestTransport::setBypassed (bool shouldBeBypassed)
{
    bypassed = shouldBeBypassed;
}
} // namespace tamberlin::test
