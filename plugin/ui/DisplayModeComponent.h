#pragma once

#include "LyricLineLabel.h"
#include "TamberlinAudioProcessor.h"
#include "WindowTicker.h"

/**
    The performance view: the line being sung, large, and the next line, smaller and dimmer.

    It follows the host's play head while it is visible, re-reading the processor every 33 ms,
    and keeps no state of its own.
*/
class DisplayModeComponent : public juce::Component
{
public:
    explicit DisplayModeComponent (TamberlinAudioProcessor&);
    ~DisplayModeComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;

    /** Finds the lines for the play-head time and shows them. */
    void refreshFromProcessor();

    /** The same, with settings the caller has just read. */
    void refreshFrom (const SettingsStore::Snapshot& settings);

    /** Applies the processor's typeface and colour at sizes that follow the panel's height. */
    void updateFonts (const SettingsStore::Snapshot& settings);

private:
    TamberlinAudioProcessor& audioProcessor;
    LyricLineLabel currentLineLabel;
    LyricLineLabel nextLineLabel;

    /** What the labels were last given, so that a tick that changes nothing builds nothing. */
    struct Applied
    {
        juce::String family;
        float height = 0.0f;
        juce::Colour colour, background;
        bool any = false;
    } applied;

    WindowTicker ticker { *this, [this] { refreshFromProcessor(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisplayModeComponent)
};
