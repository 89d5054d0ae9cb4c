// Many instances in one host process, their windows opened and closed over and over while a
// thread plays audio through all of them, as a busy DAW session would. Now and then the windows
// stay open long enough for their timers to follow the transport while the audio thread moves
// it: built with ThreadSanitizer, this shows the two threads share nothing unguarded.

#include "FakePlayHead.h"
#include "HostedPlugin.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tamberlin::test;

namespace
{
struct Stress : ::testing::TestWithParam<HostedFormat>
{
};
} // namespace

INSTANTIATE_TEST_SUITE_P (Formats, Stress, ::testing::ValuesIn (allFormats()),
                          [] (const ::testing::TestParamInfo<HostedFormat>& format) { return std::string (format.param.name); });

TEST_P (Stress, SixteenInstancesWithEditorsOpenedAndClosedWhileAudioPlays)
{
    constexpr int numInstances = 16;
    constexpr int cycles = 100;

    FakePlayHead transport (true, 0.0);
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;

    for (int i = 0; i < numInstances; ++i)
    {
        instances.push_back (GetParam().createTamberlin());
        instances.back()->setPlayHead (&transport);
        instances.back()->prepareToPlay (48000.0, 512);
    }

    std::atomic<bool> done { false };
    std::atomic<bool> passedThrough { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        juce::Random random (5);

        while (! done)
        {
            for (auto& instance : instances)
            {
                for (int c = 0; c < 2; ++c)
                    for (int s = 0; s < 512; ++s)
                        buffer.setSample (c, s, random.nextFloat());

                const juce::AudioBuffer<float> input (buffer);
                instance->processBlock (buffer, midi);

                for (int c = 0; c < 2; ++c)
                    if (std::memcmp (buffer.getReadPointer (c), input.getReadPointer (c), sizeof (float) * 512) != 0)
                        passedThrough = false;

                ++blocks;
            }

            transport.advance (512);
        }
    });

    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        std::vector<std::unique_ptr<juce::AudioProcessorEditor>> editors;

        for (auto& instance : instances)
        {
            editors.emplace_back (instance->createEditorIfNeeded());
            ASSERT_NE (editors.back(), nullptr);
            editors.back()->setSize (820, 670);
        }

        if (cycle % 10 == 0)
        {
            juce::MemoryBlock state;
            instances[(size_t) cycle % numInstances]->getStateInformation (state);
            instances[(size_t) (cycle + 1) % numInstances]->setStateInformation (state.getData(), (int) state.getSize());

            // Long enough for the windows to switch to the display and refresh it a few times.
            EXPECT_TRUE (tamberlin::test::runMessageLoopPastTimer (400));
        }
    }

    done = true;
    audio.join();

    EXPECT_TRUE (passedThrough.load());
    EXPECT_GT (blocks.load(), numInstances);

    for (auto& instance : instances)
        instance->releaseResources();

    instances.clear();
    std::cout << "[          ] " << numInstances << " instances, " << cycles << " editor cycles each, " << blocks.load() << " blocks processed\n";
}
