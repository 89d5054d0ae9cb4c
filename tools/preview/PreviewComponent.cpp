/*
 * Joins the plug-in's editor to a transport bar and keeps the two in step. Button clicks and
 * slider drags write to the transport, while a 30 Hz timer reads it back into the button text, the
 * time label and the slider. Sizes travel both ways: resized() gives the editor the room above the
 * bar, and an editor that changes its own size makes the component follow. The song text is used
 * once, to fix the slider's reach.
 */
#include "PreviewComponent.h"

namespace
{

juce::String formatTime (double seconds)
{
    // Rounding to whole hundredths before splitting lets the carry reach the minutes: 59.999 s
    // becomes 6000 and prints as 01:00.00, not 00:60.00.
    const auto hundredths = juce::roundToInt (seconds * 100.0);
    return juce::String::formatted ("%02d:%02d.%02d", hundredths / 6000, (hundredths / 100) % 60, hundredths % 100);
}
} // namespace

double PreviewComponent::sliderRangeFor (const juce::String& songText)
{
    // Enough past the last line to see it sung, and never so short that the slider is fiddly.
    constexpr double margin = 10.0, shortest = 30.0, withoutStamps = 600.0;

    juce::StringArray lines;
    lines.addLines (songText);
    // Negative means no stamp was found; a stamp of [00:00.00] gives 0 and still counts.
    double last = -1.0;

    for (const auto& untrimmed : lines)
    {
        const auto line = untrimmed.trim();
        const auto digits = [&line] (int from) { return juce::CharacterFunctions::isDigit (line[from]) && juce::CharacterFunctions::isDigit (line[from + 1]); };

        // Accepts only a leading [mm:ss.xx]. The length test comes first so that the indexing
        // stays inside the line, and the digit tests reject tags such as [ar:...]. [01:23.45]
        // gives 60 + 23 + 0.45 = 83.45 s, hence a range of 93.45 s. Taking the maximum means the
        // lines need not be in time order.
        if (line.length() >= 10 && line[0] == '[' && line[3] == ':' && line[6] == '.' && line[9] == ']' && digits (1) && digits (4) && digits (7))
            last = juce::jmax (last, line.substring (1, 3).getIntValue() * 60.0 + line.substring (4, 6).getIntValue() + line.substring (7, 9).getIntValue() / 100.0);
    }

    return last < 0.0 ? withoutStamps : juce::jmax (shortest, last + margin);
}

PreviewComponent::PreviewComponent (juce::AudioProcessor& plugin, PreviewTransport& t, const juce::String& songText)
    : transport (t),
      editor (plugin.createEditorIfNeeded()),
      sliderRangeSeconds (sliderRangeFor (songText))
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

    // Without an editor the component is 640 by 520, bar included. setSize() calls resized(), so
    // it comes after the children are set up.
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
    // The picture must cover the whole component, or the positions sampled below could lie outside
    // it.
    if (editor == nullptr || picture.getWidth() < getWidth() || picture.getHeight() < getHeight())
        return false;

    // This pixel lies in the bar's 6-pixel margin, where no child covers the background, so it
    // shows whether our own paint() has reached the screen.
    if (picture.getPixelAt (1, getHeight() - 2) != juce::Colour (backgroundColour))
        return false;

    // Inside the editor's edges, where only the plug-in's own window shows.
    const auto area = editor->getBounds().getIntersection (getLocalBounds().withTrimmedBottom (transportHeight)).reduced (8);

    // Every third pixel each way is enough to find drawing. A brightness above 0.05 means a colour
    // channel of at least 13 out of 255, so near-black does not count.
    for (int y = area.getY(); y < area.getBottom(); y += 3)
        for (int x = area.getX(); x < area.getRight(); x += 3)
            if (picture.getPixelAt (x, y).getBrightness() > 0.05f)
                return true;

    return false;
}

void PreviewComponent::resized()
{
    auto area = getLocalBounds();
    // Each removeFrom call cuts a slice off what is left, so the slider must come last to get the
    // remainder. At a width of 640, 386 pixels remain after the time label; the output label takes
    // 128 and the slider 258.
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

    // A thumb being dragged is left to the user. Otherwise the value is set without notification,
    // since onValueChange would write it back to the transport and hold a song that has passed the
    // slider's end at that end.
    if (! positionSlider.isMouseButtonDown())
        positionSlider.setValue (juce::jmin (seconds, sliderRangeSeconds), juce::dontSendNotification);
}
