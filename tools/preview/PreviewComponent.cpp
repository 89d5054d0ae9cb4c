#include "PreviewComponent.h"

namespace
{
constexpr double sliderRangeSeconds = 600.0;

juce::String formatTime (double seconds)
{
    const auto hundredths = juce::roundToInt (seconds * 100.0);
    return juce::String::formatted ("%02d:%02d.%02d", hundredths / 6000, (hundredths / 100) % 60, hundredths % 100);
}
} // namespace

PreviewComponent::PreviewComponent (juce::AudioProcessor& plugin, PreviewTransport& t)
    : transport (t),
      editor (plugin.createEditorIfNeeded())
{
    if (editor != nullptr)
        addAndMakeVisible (*editor);

    playButton.onClick = [this] {
        transport.setPlaying (! transport.isPlaying());
        updateTransportControls();
    };
    addAndMakeVisible (playButton);

    rewindButton.onClick = [this] {
        transport.setPositionSeconds (0.0);
        updateTransportControls();
    };
    addAndMakeVisible (rewindButton);

    positionSlider.setRange (0.0, sliderRangeSeconds);
    positionSlider.onValueChange = [this] { transport.setPositionSeconds (positionSlider.getValue()); };
    addAndMakeVisible (positionSlider);

    timeLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (timeLabel);

    outputLabel.setText (transport.describeOutput(), juce::dontSendNotification);
    outputLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (outputLabel);

    const auto editorSize = editor != nullptr ? editor->getBounds() : juce::Rectangle<int> (640, 480);
    setSize (editorSize.getWidth(), editorSize.getHeight() + transportHeight);

    updateTransportControls();
    startTimerHz (30);
}

PreviewComponent::~PreviewComponent()
{
    stopTimer();

    // The plug-in's editor must go before the plug-in does.
    editor.reset();
}

void PreviewComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

bool PreviewComponent::isPainted (const juce::Image& picture) const
{
    if (editor == nullptr || picture.getWidth() < getWidth() || picture.getHeight() < getHeight())
        return false;

    if (picture.getPixelAt (1, getHeight() - 2) != juce::Colour (backgroundColour))
        return false;

    const auto area = editor->getBounds();

    for (int y = area.getY(); y < area.getBottom(); y += 3)
        for (int x = area.getX(); x < area.getRight(); x += 3)
            if (picture.getPixelAt (x, y).getBrightness() > 0.05f)
                return true;

    return false;
}

void PreviewComponent::resized()
{
    auto area = getLocalBounds();
    auto bar = area.removeFromBottom (transportHeight).reduced (6);

    if (editor != nullptr)
        editor->setBounds (area);

    playButton.setBounds (bar.removeFromLeft (70));
    bar.removeFromLeft (6);
    rewindButton.setBounds (bar.removeFromLeft (70));
    bar.removeFromLeft (6);
    timeLabel.setBounds (bar.removeFromLeft (90));
    outputLabel.setBounds (bar.removeFromRight (juce::jmin (220, bar.getWidth() / 3)));
    positionSlider.setBounds (bar);
}

void PreviewComponent::childBoundsChanged (juce::Component* child)
{
    // The plug-in keeps its editor within its own size limits; the window follows.
    if (child == editor.get())
        setSize (editor->getWidth(), editor->getHeight() + transportHeight);
}

void PreviewComponent::timerCallback()
{
    updateTransportControls();
}

void PreviewComponent::updateTransportControls()
{
    const auto seconds = transport.getPositionSeconds();
    playButton.setButtonText (transport.isPlaying() ? "Stop" : "Play");
    timeLabel.setText (formatTime (seconds), juce::dontSendNotification);

    if (! positionSlider.isMouseButtonDown())
        positionSlider.setValue (juce::jmin (seconds, sliderRangeSeconds), juce::dontSendNotification);
}
