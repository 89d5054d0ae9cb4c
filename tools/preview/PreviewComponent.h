#pragma once

#include "PreviewTransport.h"

/** The preview window's content: the plug-in's own editor above a small transport bar. */
class PreviewComponent : public juce::Component,
                         private juce::Timer
{
public:
    PreviewComponent (juce::AudioProcessor& plugin, PreviewTransport& transport);
    ~PreviewComponent() override;

    void resized() override;
    void childBoundsChanged (juce::Component* child) override;
    void paint (juce::Graphics& g) override;

    static constexpr int transportHeight = 40;

private:
    void timerCallback() override;
    void updateTransportControls();

    PreviewTransport& transport;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::TextButton playButton { "Play" };
    juce::TextButton rewindButton { "Rewind" };
    juce::Slider positionSlider { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    juce::Label timeLabel;
    juce::Label outputLabel;
};
