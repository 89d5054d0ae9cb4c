// The audio thread hands the voice to the analysis thread while the window asks what was heard,
// and instances come and go while others play. Built with ThreadSanitizer, this shows that the
// tap, the analysis and aubio's shared planner keep the threads apart.

#include "MessageLoop.h"
#include "TamberlinAudioProcessor.h"
#include "VoiceTakes.h"

#include <gtest/gtest.h>

#include <thread>

using tamberlin::test::FakePlayHead;
using tamberlin::test::runMessageLoopUntil;
using tamberlin::test::VoiceTake;

namespace
{
/** An instance played by an audio thread of its own from the start of a take, looping back
    to it after `loopAfter` seconds, until it is stopped. */
struct PlayedInstance
{
    TamberlinAudioProcessor processor;
    FakePlayHead playHead;
    std::atomic<bool> stop { false };
    std::thread audio;

    PlayedInstance (const VoiceTake& take, double loopAfter)
    {
        constexpr int blockSize = 512;
        processor.setRateAndBufferSizeDetails (take.sampleRate, blockSize);
        processor.prepareToPlay (take.sampleRate, blockSize);
        processor.setPlayHead (&playHead);
        playHead.setSampleRate (take.sampleRate);
        processor.listenToVoice();

        audio = std::thread ([this, &take, loopAfter] {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            long long at = 0;

            while (! stop.load())
            {
                if ((double) at / take.sampleRate >= loopAfter)
                    at = 0;

                for (int i = 0; i < blockSize; ++i)
                {
                    const auto sample = take.samples[(size_t) (at + i) % take.samples.size()];
                    buffer.setSample (0, i, sample);
                    buffer.setSample (1, i, sample);
                }

                playHead.set (true, (double) at / take.sampleRate);
                processor.processBlock (buffer, midi);
                at += blockSize;

                // About four times as fast as a host plays: the analysis keeps up, mostly.
                std::this_thread::sleep_for (std::chrono::microseconds (2500));
            }
        });
    }

    ~PlayedInstance()
    {
        stop.store (true);
        audio.join();
        processor.setPlayHead (nullptr);
    }
};
} // namespace

TEST (ThreadedVoice, InstancesComeAndGoWhileOthersPlayAndTheWindowAsks)
{
    const auto take = VoiceTake::load ("dry");
    ASSERT_TRUE (take.has_value()) << "the takes are made by the tamberlin-takes target";

    auto steady = std::make_unique<PlayedInstance> (*take, 12.0);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        PlayedInstance passing (*take, 6.0);
        auto& analysis = passing.processor.getVoiceAnalysis();
        auto asked = 0;

        // What a window asks while the audio plays: the progress, the phrases around a press,
        // all of them, and now and then to forget them, as a load does.
        const auto heardSome = runMessageLoopUntil ([&] {
            const auto progress = analysis.progress();
            analysis.phrasesBetween (progress.heardUpTo - 0.6, progress.heardUpTo + 0.15);

            if (++asked % 50 == 0)
                analysis.forget();

            return ! analysis.phrases().empty() && progress.heardUpTo > 4.0;
        });

        EXPECT_TRUE (heardSome) << "phrases were heard";
    }

    auto& steadyAnalysis = steady->processor.getVoiceAnalysis();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return steadyAnalysis.phrases().size() >= 3; })) << "the instance playing all along heard its take";
    steady.reset();
}
