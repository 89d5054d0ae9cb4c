#pragma once

#include "HostTransport.h"
#include "StateCodec.h"
#include "lyrics/FontSizeEntry.h"
#include "lyrics/ParsedLyrics.h"

#include <juce_audio_processors/juce_audio_processors.h>

/**
    One Tamberlin instance: passes audio through untouched and owns every setting the user makes,
    the lyric text and the lyric model derived from it.

    The settings are public members that the editor reads and writes directly on the message
    thread. Code that touches them must hold `stateLock` (see there).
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

    /** Rebuilds `parsedLyrics` from `rawLyricText` and copies its non-empty tag values into the
        song-information members. Call it after every write of `rawLyricText`. */
    void reparseLyrics();

    /** The host's transport as of the last processed block; safe to call from any thread. */
    HostTransport::State readTransport() const noexcept { return hostTransport.read(); }

    /** How many blocks have been processed, bypassed or not; safe to call from any thread. */
    juce::uint32 countProcessedBlocks() const noexcept { return hostTransport.countPublished(); }

    juce::String fontFamily { juce::Font::getDefaultSansSerifFontName() };
    juce::Colour fontColour { 0xffe0e0e0 };
    float editFontSize = FontSizeEntry::defaultSize;
    juce::Colour textEditorBackgroundColour { 0xff1e1e1e };
    juce::Colour displayBackgroundColour { 0xff000000 };
    juce::String editableTitle;
    juce::String editableArtist;
    juce::String editableAlbum;
    juce::String rawLyricText;
    ParsedLyrics parsedLyrics;

    /** Guards the members above.

        Hosts are asked to make the state calls on their UI thread, but some make them on a
        worker thread while the user is typing, which would tear the strings the editor is
        writing. The state calls and every piece of editor code that touches the members take
        this lock, each for a short, bounded piece of work. A lock rather than a hop onto the
        message thread, because a host that waits on its UI thread for a state call made from
        another thread would deadlock on such a hop. The audio thread never takes it:
        processBlock reads none of the members. */
    juce::CriticalSection stateLock;

    /** Counts the restores that changed a setting. An open window compares it with the count it
        last saw and re-reads the settings, so a host's preset recall or undo is what the user
        sees and edits, not the text that was there before. */
    std::atomic<juce::uint32> stateRestoreCount { 0 };

private:
    /** The settings as they are now; call with `stateLock` held. */
    StateCodec::Settings storedSettings() const;

    HostTransport hostTransport;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TamberlinAudioProcessor)
};
