// Audacity, the LV2 host most singers on Linux record with, checks the built LV2 plug-in as it
// does every new one, lists it as a valid effect, and applies it to audio through its
// scripting pipe: the audio comes out as it went in.

#include "AudacitySession.h"
#include "HostedPlugin.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

using namespace tamberlin::test;

namespace
{
std::unique_ptr<juce::AudioBuffer<float>> readWave (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
        return {};

    auto samples = std::make_unique<juce::AudioBuffer<float>> ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (samples.get(), 0, samples->getNumSamples(), 0, true, true);
    return samples;
}
} // namespace

TEST (Audacity, ListsTheLv2AsAValidEffectAndPassesAudioThroughBitExact)
{
    if (! AudacitySession::isAvailable())
        FAIL() << "Audacity and its scripting module are not installed: bash tools/setup.sh installs them";

    AudacitySession audacity (lv2.bundle().getFolder());

    const auto failure = audacity.start();
    ASSERT_FALSE (failure.has_value()) << *failure;

    const auto entry = audacity.registryEntry (lv2Uri);
    ASSERT_FALSE (entry.empty()) << "Audacity registered no plug-in " << lv2Uri;
    EXPECT_EQ (entry.at ("Valid").toStdString(), "1") << "Audacity's check of the plug-in failed";
    EXPECT_EQ (entry.at ("Enabled").toStdString(), "1");
    EXPECT_EQ (entry.at ("Name").toStdString(), "Tamberlin");

    const auto before = audacity.getFolder().getChildFile ("before.wav");
    const auto after = audacity.getFolder().getChildFile ("after.wav");

    // Exported as 32-bit float, the format Audacity computes in: nothing is converted or
    // dithered on the way to the file.
    for (const auto& line : { juce::String ("SetPreference: Name=/FileFormats/ExportFormat_SF1_Type/WAV_10000 Value=6"),
                              juce::String ("NewStereoTrack:"),
                              juce::String ("Select: Start=0 End=3 Mode=Set"),
                              juce::String ("Noise: Type=White Amplitude=0.8"),
                              "Export2: Filename=\"" + before.getFullPathName() + "\" NumChannels=2",
                              juce::String ("Select: Start=0 End=3 Mode=Set"),
                              juce::String ("Tamberlin:"),
                              "Export2: Filename=\"" + after.getFullPathName() + "\" NumChannels=2" })
    {
        const auto answer = audacity.command (line);
        ASSERT_TRUE (answer.succeeded) << line << "\n"
                                       << answer.text;
    }

    const auto unprocessed = readWave (before);
    const auto processed = readWave (after);
    ASSERT_NE (unprocessed, nullptr);
    ASSERT_NE (processed, nullptr);

    ASSERT_EQ (unprocessed->getNumChannels(), 2);
    ASSERT_GE (unprocessed->getNumSamples(), 3 * 44100) << "three seconds of stereo noise";
    EXPECT_GT (unprocessed->getMagnitude (0, unprocessed->getNumSamples()), 0.1f) << "the noise is there";

    ASSERT_EQ (processed->getNumChannels(), unprocessed->getNumChannels());
    ASSERT_EQ (processed->getNumSamples(), unprocessed->getNumSamples());

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto bytes = sizeof (float) * (size_t) unprocessed->getNumSamples();
        EXPECT_EQ (std::memcmp (processed->getReadPointer (channel), unprocessed->getReadPointer (channel), bytes), 0)
            << "channel " << channel << " changed";
    }
}
