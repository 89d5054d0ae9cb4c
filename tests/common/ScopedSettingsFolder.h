#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace tamberlin::test
{
/** The settings a user keeps on this machine (the stage window's place, the sharing address),
    in a folder of the test's own, not the user's. */
class ScopedSettingsFolder
{
public:
    ScopedSettingsFolder()
        : previous (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}))
    {
        folder.getFile().createDirectory();
        setenv ("XDG_CONFIG_HOME", folder.getFile().getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedSettingsFolder()
    {
        if (previous.isEmpty())
            unsetenv ("XDG_CONFIG_HOME");
        else
            setenv ("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);

        folder.getFile().deleteRecursively();
    }

private:
    const juce::String previous;
    juce::TemporaryFile folder;
};

} // namespace tamberlin::test
