#include "TamberlinAudioProcessor.h"

#include "StageSharing.h"

TamberlinAudioProcessor::TamberlinAudioProcessor (EditorMaker makeEditor)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      editorMaker (makeEditor),
      hostTransport (wrapperType == wrapperType_LV2 ? HostTransport::Reporting::onChange : HostTransport::Reporting::everyBlock)
{
    settings.onChange = [this] { reportChange(); };
}

TamberlinAudioProcessor::~TamberlinAudioProcessor()
{
    settings.onChange = nullptr;
    link->sever();

    // A stage no instance shows any more is shared no more, and with the last, the server stops.
    StageSharing::get().stop (*link);
}

void TamberlinAudioProcessor::reportChange()
{
    // Changes come from the window, on the message thread; the report waits for the loop's
    // next turn, so that a burst of them (a paste, a typed word) tells the host once. It goes
    // through the link: the host may free the processor on another thread meanwhile.
    if (reportPending->exchange (true))
        return;

    const auto posted = juce::MessageManager::callAsync ([processor = link, pending = reportPending] {
        pending->store (false);
        processor->use ([] (TamberlinAudioProcessor& p) { p.updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true)); });
    });

    if (! posted)
        reportPending->store (false);
}

const juce::String TamberlinAudioProcessor::getName() const
{
    return "Tamberlin";
}

void TamberlinAudioProcessor::prepareToPlay (double, int)
{
    // Both arguments are ignored, because every block hands publish() its own length and the
    // current sample rate.
    hostTransport.forgetFollowedPosition();
}

void TamberlinAudioProcessor::releaseResources() {}

void TamberlinAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto transport = hostTransport.publish (getPlayHead(), buffer.getNumSamples(), getSampleRate());
    const auto numInputs = getTotalNumInputChannels();

    voiceTap.write (buffer.getArrayOfReadPointers(), juce::jmin (numInputs, buffer.getNumChannels()), buffer.getNumSamples(), getSampleRate(),
                    transport.playing() ? transport.usableTime() : std::nullopt);

    const auto numOutputs = getTotalNumOutputChannels();

    for (auto channel = numInputs; channel < numOutputs; ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

void TamberlinAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    hostTransport.publish (getPlayHead(), buffer.getNumSamples(), getSampleRate());

    // A bypassed plug-in hears nothing: what it heard before ends there.
    voiceTap.write (buffer.getArrayOfReadPointers(), 0, buffer.getNumSamples(), getSampleRate(), std::nullopt);
    juce::AudioProcessor::processBlockBypassed (buffer, midiMessages);
}

double TamberlinAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool TamberlinAudioProcessor::acceptsMidi() const { return false; }
bool TamberlinAudioProcessor::producesMidi() const { return false; }
bool TamberlinAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* TamberlinAudioProcessor::createEditor()
{
    return editorMaker != nullptr ? editorMaker (*this) : nullptr;
}

bool TamberlinAudioProcessor::hasEditor() const { return editorMaker != nullptr; }

int TamberlinAudioProcessor::getNumPrograms() { return 1; }
int TamberlinAudioProcessor::getCurrentProgram() { return 0; }
void TamberlinAudioProcessor::setCurrentProgram (int) {}
const juce::String TamberlinAudioProcessor::getProgramName (int) { return {}; }
void TamberlinAudioProcessor::changeProgramName (int, const juce::String&) {}

void TamberlinAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    StateCodec::write (settings.read(), destData);
}

void TamberlinAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Decoded before the settings are locked: a long lyric text takes a while.
    if (const auto restored = StateCodec::read (data, sizeInBytes))
        settings.restore (*restored);
}

bool TamberlinAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    // Audio stays in place with no mixing, so both sides must match: stereo to stereo is accepted,
    // while mono to stereo is refused, as is a disabled input, whose channel set is empty.
    return layouts.getMainInputChannelSet() == output;
}
