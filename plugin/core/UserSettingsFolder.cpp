#include "UserSettingsFolder.h"

juce::File UserSettingsFolder::get()
{
    // The XDG folder for settings when it is set, as an absolute path, else its default.
    const auto configured = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto folder = juce::File::isAbsolutePath (configured) ? juce::File (configured) : juce::File ("~/.config");
    return folder.getChildFile ("Tamberlin");
}
