#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tamberlin::test
{
/** A play head whose answer the test sets. */
struct TestPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> position;

    juce::Optional<PositionInfo> getPosition() const override { return position; }

    void set (bool playing, juce::Optional<double> seconds)
    {
        PositionInfo info;
        info.setIsPlaying (playing);

        if (seconds.hasValue())
            info.setTimeInSeconds (*seconds);

        position = info;
    }
};

/** Delivers pending messages until `done` is true or the time runs out; false on time-out. */
bool runMessageLoopUntil (std::function<bool()> done, int timeoutMs = 2000);

/** Delivers the messages that are pending now and those that arrive within `ms`. */
void runMessageLoopFor (int ms);
} // namespace tamberlin::test
