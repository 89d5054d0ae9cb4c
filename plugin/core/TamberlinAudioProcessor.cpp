#include "TamberlinAudioProcessor.h"

#include "lyrics/LyricParser.h"
#include "ui/TamberlinAudioProcessorEditor.h"

TamberlinAudioProcessor::TamberlinAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      hostTransport (wrapperType == wrapperType_LV2 ? HostTransport::Reporting::onChange : HostTransport::Reporting::everyBlock)
{
}

TamberlinAudioProcessor::~TamberlinAudioProcessor() = default;

const juce::String TamberlinAudioProcessor::getName() const
{
    return "Tamberlin";
}

void TamberlinAudioProcessor::prepareToPlay (double, int)
{
    hostTransport.forgetFollowedPosition();
}

void TamberlinAudioProcessor::releaseResources() {}

void TamberlinAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    hostTransport.publish (getPlayHead(), buffer.getNumSamples(), getSampleRate());

    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = getTotalNumOutputChannels();

    for (auto channel = numInputs; channel < numOutputs; ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

void TamberlinAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    hostTransport.publish (getPlayHead(), buffer.getNumSamples(), getSampleRate());
    juce::AudioProcessor::processBlockBypassed (buffer, midiMessages);
}

double TamberlinAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool TamberlinAudioProcessor::acceptsMidi() const { return false; }
bool TamberlinAudioProcessor::producesMidi() const { return false; }
bool TamberlinAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* TamberlinAudioProcessor::createEditor()
{
    return new TamberlinAudioProcessorEditor (*this);
}

bool TamberlinAudioProcessor::hasEditor() const { return true; }

int TamberlinAudioProcessor::getNumPrograms() { return 1; }
int TamberlinAudioProcessor::getCurrentProgram() { return 0; }
void TamberlinAudioProcessor::setCurrentProgram (int) {}
const juce::String TamberlinAudioProcessor::getProgramName (int) { return {}; }
void TamberlinAudioProcessor::changeProgramName (int, const juce::String&) {}

void TamberlinAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    StateCodec::Settings settings;

    {
        const juce::ScopedLock lock (stateLock);
        settings = storedSettings();
    }

    StateCodec::write (settings, destData);
}

void TamberlinAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Decoded before taking the lock: a long lyric text takes a while, and the window waits for it.
    const auto restored = StateCodec::read (data, sizeInBytes);

    if (! restored.has_value())
        return;

    const juce::ScopedLock lock (stateLock);
    const auto before = storedSettings();
    const auto after = restored->over (before);

    rawLyricText = after.rawLyricText;
    editableTitle = after.editableTitle;
    editableArtist = after.editableArtist;
    editableAlbum = after.editableAlbum;
    fontFamily = after.fontFamily;
    fontColour = after.fontColour;
    editFontSize = after.editFontSize;
    textEditorBackgroundColour = after.textEditorBackgroundColour;
    displayBackgroundColour = after.displayBackgroundColour;

    reparseLyrics();

    if (storedSettings() != before)
        ++stateRestoreCount;
}

StateCodec::Settings TamberlinAudioProcessor::storedSettings() const
{
    return { rawLyricText, editableTitle, editableArtist, editableAlbum, fontFamily, fontColour,
             editFontSize, textEditorBackgroundColour, displayBackgroundColour };
}

bool TamberlinAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

void TamberlinAudioProcessor::reparseLyrics()
{
    const juce::ScopedLock lock (stateLock);

    parsedLyrics = LyricParser::parse (rawLyricText);

    if (parsedLyrics.title.isNotEmpty())
        editableTitle = parsedLyrics.title;

    if (parsedLyrics.artist.isNotEmpty())
        editableArtist = parsedLyrics.artist;

    if (parsedLyrics.album.isNotEmpty())
        editableAlbum = parsedLyrics.album;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TamberlinAudioProcessor();
}
