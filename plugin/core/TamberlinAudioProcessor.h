#pragma once

#include "HostTransport.h"
#include "ProcessorLink.h"
#include "SettingsStore.h"
#include "StateCodec.h"
#include "VoiceAnalysis.h"
#include "VoiceTap.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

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
    /** What makes an instance's window; the plug-in's entry point gives it, as the window is
        made on a floor above this one. */
    using EditorMaker = juce::AudioProcessorEditor* (*) (TamberlinAudioProcessor&);

    /** An instance whose window `makeEditor` makes; given none, it has no window. */
    explicit TamberlinAudioProcessor (EditorMaker makeEditor = nullptr);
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

    /** Starts hearing the voice in the audio that passes through, from the next block on: the
        window asks when it first opens, so an instance no one looks at analyses nothing. */
    void listenToVoice() { voiceAnalysis.start(); }

    /** The phrases heard in the audio, by the host's timeline. */
    const VoiceAnalysis& getVoiceAnalysis() const noexcept { return voiceAnalysis; }
    VoiceAnalysis& getVoiceAnalysis() noexcept { return voiceAnalysis; }

    /** What the audio thread hands the analysis. */
    const VoiceTap& getVoiceTap() const noexcept { return voiceTap; }

    /** The way to this processor for what may outlive it: the report of a change on its way to
        the host, the stage window. */
    const std::shared_ptr<ProcessorLink>& getLink() const noexcept { return link; }

private:
    void reportChange();

    const EditorMaker editorMaker;
    const std::shared_ptr<ProcessorLink> link = std::make_shared<ProcessorLink> (*this);

    // Set while a report is on its way, so that a burst of changes makes one.
    const std::shared_ptr<std::atomic<bool>> reportPending = std::make_shared<std::atomic<bool>> (false);

    HostTransport hostTransport;
    VoiceTap voiceTap;
    VoiceAnalysis voiceAnalysis { voiceTap };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TamberlinAudioProcessor)
};
