#pragma once

#include "PreviewTransport.h"

/** The preview window's content: the plug-in's own editor above a small transport bar. */
class PreviewComponent : public juce::Component,
                         private juce::Timer
{
public:
    /** `songText`, the LRC text put into the plug-in, sets how far the position slider reaches. */
    PreviewComponent (juce::AudioProcessor& plugin, PreviewTransport& transport, const juce::String& songText);
    ~PreviewComponent() override;

    void resized() override;
    void childBoundsChanged (juce::Component* child) override;
    void paint (juce::Graphics& g) override;

    /** Whether a picture of the window shows it painted: the transport bar in its own colour and
        the plug-in's area no longer the plain black JUCE's host fills it with until the
        plug-in draws. */
    bool isPainted (const juce::Image& picture) const;

    /** How far the position slider reaches for a song: a little past its last time stamp, or ten
        minutes when there is none. */
    static double sliderRangeFor (const juce::String& songText);

    static constexpr int transportHeight = 40;
    static constexpr juce::uint32 backgroundColour = 0xff202020;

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
    const double sliderRangeSeconds;
};
