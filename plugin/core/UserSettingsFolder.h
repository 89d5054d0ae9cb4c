#pragma once

#include <juce_core/juce_core.h>

/** Where Tamberlin keeps what belongs to this user on this machine rather than to a song: the
    user's configuration folder ($XDG_CONFIG_HOME, else ~/.config), never a host's project. */
struct UserSettingsFolder
{
    static juce::File get();
};
