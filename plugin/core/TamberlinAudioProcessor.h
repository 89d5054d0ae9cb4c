#pragma once

#include "HostTransport.h"
#include "SettingsStore.h"
#include "StateCodec.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <mutex>

/**
    One Tamberlin instance: passes audio through untouched and owns every setting the user makes,
    the lyric text and the lyric model derived from it (`settings`), which the window reads as
    copies and changes through the store's operations. The audio thread never touches them.

    A change the user makes tells the host that the project changed, at most once per turn of
    the message loop, so that the host asks to save it.
*/
class TamberlinAudioProcessor : public juce::AudioProcessor
{
public:
    TamberlinAudioProcessor();
    ~TamberlinAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;

    /** Passes audio through as JUCE does for a bypassed plug-in, and follows the transport as in
        processBlock: the window keeps following a host that plays, or stops, while bypassed. */
    using juce::AudioProcessor::processBlockBypassed;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    /** Writes the settings as one XML element in JUCE's binary XML wrapper. */
    void getStateInformation (juce::MemoryBlock& destData) override;

    /** Restores the settings; a block that cannot be read changes nothing. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** The host's transport as of the last processed block; safe to call from any thread. */
    HostTransport::State readTransport() const noexcept { return hostTransport.read(); }

    /** How many blocks have been processed, bypassed or not; safe to call from any thread. */
    juce::uint32 countProcessedBlocks() const noexcept { return hostTransport.countPublished(); }

    /** How long the last block processed lasted, in seconds; safe to call from any thread. */
    double lastBlockSeconds() const noexcept { return hostTransport.lastBlockSeconds(); }

    /** Every setting the user makes, and the lyric model parsed from the text. */
    SettingsStore settings;

    /** Whether the singer keeps the stage window open, so that the plug-in window opens it again
        when it opens. Message thread only; not part of the saved state. */
    bool stageWindowWanted = false;

private:
    /** The report to the host that the project changed, which runs on the message thread and
        outlives the processor: a host may free the processor on another thread (LV2 hosts do)
        while the report is on its way. Destruction waits only for a report being made. */
    struct ChangeReport
    {
        std::mutex lock;
        TamberlinAudioProcessor* processor = nullptr;
        std::atomic<bool> pending { false };
    };

    void reportChange();

    const std::shared_ptr<ChangeReport> changeReport = std::make_shared<ChangeReport>();
    HostTransport hostTransport;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TamberlinAudioProcessor)
};
