#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace tamberlin::test
{
class FolderWatch;

/**
    Audacity running on the test's X display, driven through its scripting pipe.

    It runs with a home folder, settings and temporary folder of its own, with its scripting
    module switched on, and finds the LV2 bundle under test first on its search path. The
    session ends Audacity when it goes.
*/
class AudacitySession
{
public:
    /** Whether Audacity and its scripting module are installed. */
    static bool isAvailable();

    explicit AudacitySession (const juce::File& lv2Bundle);
    ~AudacitySession();

    /** Starts Audacity, lets it check the plug-ins it finds, and waits until its scripting pipe
        answers. Returns what went wrong, or nothing. */
    std::optional<juce::String> start();

    /** What Audacity answered to one scripting command. */
    struct Answer
    {
        bool succeeded = false;
        juce::String text;
    };

    /** Sends one command and waits for Audacity's answer. */
    Answer command (const juce::String& line);

    /** The entry of Audacity's plug-in registry whose Path is `path`: its keys and values. */
    std::map<juce::String, juce::String> registryEntry (const juce::String& path) const;

    /** A folder for files Audacity writes. */
    juce::File getFolder() const { return root.getFile(); }

private:
    std::optional<juce::String> launch (bool scripting);
    std::optional<juce::String> waitFor (const std::function<bool()>& done, FolderWatch& folder, juce::uint32 deadline,
                                         const juce::String& what);
    std::optional<juce::String> connect (juce::uint32 deadline);
    bool send (const juce::String& line);
    void disconnect();
    std::optional<juce::String> readAnswer (juce::uint32 deadline);

    juce::File bundle;
    juce::TemporaryFile root;
    juce::File home, pluginFolder;
    juce::ChildProcess audacity;
    int toAudacity = -1, fromAudacity = -1;
    std::string received;
};
} // namespace tamberlin::test
