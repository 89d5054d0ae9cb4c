/*
 * A plug-in that does next to nothing, as a baseline to measure others against: JUCE's wrapper
 * gets an instance from createPluginFilter, and the instance makes a fixed-size editor when the
 * host asks for a window. It holds no parameters, state or audio resources, so what it costs is
 * nearly all JUCE and the host.
 */
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// The window of JUCE's own plug-in template, at the size Tamberlin's opens with; built without
// its line of text (EMPTY_PLUGIN_DRAWS_TEXT 0), a window that paints nothing.
class EmptyEditor : public juce::AudioProcessorEditor
{
public:
    explicit EmptyEditor (juce::AudioProcessor& p)
        : juce::AudioProcessorEditor (p)
    {
        // The size must be set by the time the constructor returns, since the host sizes its own
        // window from the new editor's width and height.
        setSize (820, 670);
    }

#if EMPTY_PLUGIN_DRAWS_TEXT
    void paint (juce::Graphics& g) override
    {
        g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
        g.setColour (juce::Colours::white);
        g.setFont (15.0f);
        g.drawFittedText ("Hello World!", getLocalBounds(), juce::Justification::centred, 1);
    }
#else
    void paint (juce::Graphics&) override
    {}
#endif
};

class EmptyProcessor : public juce::AudioProcessor
{
public:
    EmptyProcessor()
        : juce::AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo()).withOutput ("Output", juce::AudioChannelSet::stereo()))
    {
    }

    const juce::String getName() const override { return "Empty"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // Leaving the buffer untouched passes the audio through, as input and output are both stereo
    // and share its channels.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    juce::AudioProcessorEditor* createEditor() override { return new EmptyEditor (*this); }
    bool hasEditor() const override { return true; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    // JUCE asks for at least one program even where programs are unused, as some hosts cope badly
    // with none.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    // Ignores whatever a host restores, matching getStateInformation, which saves nothing.
    void setStateInformation (const void*, int) override {}
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new EmptyProcessor();
}
