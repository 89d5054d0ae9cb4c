#pragma once

#include "LyricLineLabel.h"
#include "TamberlinAudioProcessor.h"

/**
    The performance view: the line being sung, large, and the next line, smaller and dimmer.

    In the plug-in window it follows the host's play head while it is visible, re-reading the
    processor every 33 ms, and keeps no state of its own. On the stage it is refreshed by the
    plug-in window's timer instead, and without a play-head time shows the song's first line.
*/
class DisplayModeComponent : public juce::Component,
                             private juce::Timer
{
public:
    /** Where the view is shown. */
    enum class Role
    {
        pluginWindow,
        stage
    };

    explicit DisplayModeComponent (TamberlinAudioProcessor&, Role role = Role::pluginWindow);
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

    /** The lines to show for a time, from lines sorted by time. */
    struct Lines
    {
        juce::String current, next;
    };

    /** The current line is the last one that has begun at `time`; the next is the one after it. */
    static Lines linesAt (const std::vector<LyricLine>& lines, double time);

private:
    void timerCallback() override;

    TamberlinAudioProcessor& audioProcessor;
    const Role role;
    LyricLineLabel currentLineLabel;
    LyricLineLabel nextLineLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisplayModeComponent)
};
