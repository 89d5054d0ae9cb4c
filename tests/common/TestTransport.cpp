#include "TestTransport.h"

#include <cmath>

namespace tamberlin::test
{
TestTransport::TestTransport (juce::AudioProcessor& p)
    : processor (p)
{
    processor.setPlayHead (this);
}

TestTransport::~TestTransport()
{
    stopTimer();
    processor.setPlayHead (nullptr);
}

void TestTransport::set (bool playing, juce::Optional<double> seconds)
{
    PositionInfo info;
    info.setIsPlaying (playing);

    // Hosts made with JUCE pass a plug-in the time in samples, from which its wrapper works out
    // the seconds; a processor tested directly reads the seconds.
    if (seconds.hasValue())
    {
        const auto rate = processor.getSampleRate() > 0.0 ? processor.getSampleRate() : 48000.0;
        info.setTimeInSeconds (*seconds);
        info.setTimeInSamples ((juce::int64) std::llround (*seconds * rate));
    }

    position = info;
    processor.setPlayHead (this);
    processBlock();
}

void TestTransport::setNoPosition()
{
    position = {};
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
