/*
 * Shows the lyric line at the play head above the line that follows it. While the component is
 * visible, each tick takes one snapshot of the settings, restyles the labels if their look has
 * changed, and looks up both lines for the transport's time. The labels draw the text; paint only
 * fills the background behind them.
 */
#include "DisplayModeComponent.h"

#include "ShownLines.h"

namespace
{
constexpr float currentLineHeightRatio = 0.12f;
constexpr float nextLineScale = 0.55f;
} // namespace

DisplayModeComponent::DisplayModeComponent (TamberlinAudioProcessor& p)
    : audioProcessor (p)
{
    for (auto* label : { &currentLineLabel, &nextLineLabel })
    {
        label->setJustificationType (juce::Justification::centred);
        label->setMinimumHorizontalScale (1.0f);
        addAndMakeVisible (*label);
    }

    // The keys the window takes while it shows the display (the stage window's) reach it here.
    setWantsKeyboardFocus (true);
}

DisplayModeComponent::~DisplayModeComponent()
{
    ticker.stop();
}

void DisplayModeComponent::paint (juce::Graphics& g)
{
    g.fillAll (audioProcessor.settings.read().displayBackgroundColour);
}

void DisplayModeComponent::resized()
{
    // The fonts come first, because the band below is measured from the next line's font.
    updateFonts (audioProcessor.settings.read());

    const auto height = getHeight();
    const auto band = juce::jmin (juce::roundToInt (nextLineLabel.getFont().getHeight() * 1.8f), height);

    nextLineLabel.setBounds (0, height - band, getWidth(), band);
    currentLineLabel.setBounds (0, 0, getWidth(), height - band);
}

void DisplayModeComponent::visibilityChanged()
{
    // Refreshed at once, so that the lines from before it was hidden do not stay until the first
    // tick.
    if (isVisible())
    {
        refreshFromProcessor();
        ticker.start();
    }
    else
    {
        ticker.stop();
    }
}

void DisplayModeComponent::updateFonts (const SettingsStore::Snapshot& settings)
{
    const auto& family = settings.fontFamily;
    const auto colour = settings.fontColour;
    const auto currentHeight = (float) getHeight() * currentLineHeightRatio;

    // `any` lets the first call through, before anything has been applied.
    if (applied.any && applied.family == family && applied.height == currentHeight && applied.colour == colour
        && applied.background == settings.displayBackgroundColour)
        return;

    applied = { family, currentHeight, colour, settings.displayBackgroundColour, true };
    currentLineLabel.setFont (juce::Font (family, currentHeight, juce::Font::bold));
    nextLineLabel.setFont (juce::Font (family, currentHeight * nextLineScale, juce::Font::plain));

    // An opaque background hides the window beneath, which then need not be painted first.
    setOpaque (settings.displayBackgroundColour.isOpaque());

    currentLineLabel.setColour (juce::Label::textColourId, colour);
    // This replaces the colour's own alpha with 60 per cent rather than scaling it.
    nextLineLabel.setColour (juce::Label::textColourId, colour.withAlpha ((juce::uint8) 0x99));
}

void DisplayModeComponent::refreshFromProcessor()
{
    refreshFrom (audioProcessor.settings.read());
}

void DisplayModeComponent::refreshFrom (const SettingsStore::Snapshot& settings)
{
    updateFonts (settings);

    // Left empty when the transport has no usable time, which clears both labels.
    ShownLines lines;

    const auto& parsed = settings.parsedLyrics->lines;

    // A line shows as early as the singer asked, before its stamp.
    if (const auto time = audioProcessor.readTransport().usableTime())
        lines = ShownLines::at (parsed, *time + settings.showLinesEarly);

    currentLineLabel.setText (lines.current, juce::dontSendNotification);
    nextLineLabel.setText (lines.next, juce::dontSendNotification);
}
