#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/**
    Where the singer keeps the stage window, remembered for this user on this machine: the
    screen, the window's own place and size, whether it fills the screen and whether it stays in
    front. Kept in a settings
    file of its own under the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config),
    never in a host's project: a booth's monitor belongs to the machine, not to the song.
*/
struct StagePlacement
{
    /** The screen's name and its area when it was chosen. */
    juce::String screenName;
    juce::Rectangle<int> screenArea;

    /** The window's own bounds, also while it fills the screen. */
    juce::Rectangle<int> windowBounds;

    bool fullScreen = false;

    /** Whether the window stays above other windows. */
    bool keepInFront = false;

    /** The one remembered, if any can be read. */
    static std::optional<StagePlacement> load();

    /** Remembers this one; false when the file cannot be written. */
    bool save() const;

    /** The settings file. */
    static juce::File file();

    bool operator== (const StagePlacement& other) const;
    bool operator!= (const StagePlacement& other) const { return ! operator== (other); }
};
