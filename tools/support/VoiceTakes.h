#pragma once

#include "FakePlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>
#include <vector>

namespace tamberlin::test
{
/** A take of a voice that tools/make-takes.sh made: its samples and where each line starts. */
struct VoiceTake
{
    struct Line
    {
        double start = 0.0;
        juce::String words;
    };

    std::vector<float> samples;
    double sampleRate = 48000.0;
    std::vector<Line> lines;

    double seconds() const noexcept { return (double) samples.size() / sampleRate; }

    /** The take `name` from the build's takes; nothing when it was not made. */
    static std::optional<VoiceTake> load (const juce::String& name);

    /** The lines' words, one line each, untimed, as a singer pastes them. */
    juce::String words() const;
};

/**
    Plays part of a take through a processor as a host does, block by block, with the play head
    moving on, from `from` to `to` seconds on the timeline (the take's time 0 at `offset`).
    Unless `asFastAsItCan`, it lets the voice analysis keep up, waiting whenever it is a second
    behind: a host plays in real time, and the analysis keeps up with that. `eachBlock` is called
    with the play-head time before each block.
*/
void playTake (juce::AudioProcessor& processor, FakePlayHead& playHead, const VoiceTake& take, double from, double to,
               const std::function<double()>& heardUpTo, bool asFastAsItCan = false, double offset = 0.0,
               const std::function<void (double)>& eachBlock = {});
} // namespace tamberlin::test
