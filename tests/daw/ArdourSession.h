#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tamberlin::test
{
/**
    An Ardour session made and reopened by Ardour's headless Lua interpreter, with Tamberlin in
    one format on a track, and the plug-in's state as Ardour keeps it in the session folder.

    Ardour runs with a home folder of its own, which holds the probe script and the bundle
    under test and nothing of the machine's user.
*/
class ArdourSession
{
public:
    /** What one run of Ardour printed. */
    struct Run
    {
        bool succeeded = false;
        juce::String output;

        /** The number Ardour printed after "label: ", or -1. */
        juce::int64 number (const juce::String& label) const;
    };

    /** Whether Ardour 7's Lua interpreter is installed. */
    static bool isAvailable();

    /** `format` is "VST3" or "LV2"; `bundle` is the Tamberlin bundle Ardour is to load. */
    ArdourSession (const juce::String& format, const juce::File& bundle);
    ~ArdourSession();

    /** Creates the session, plays three seconds of audio through the plug-in, saves and closes. */
    Run create();

    /** Opens the saved session, which restores the plug-in's state, then saves and closes it. */
    Run reopen();

    /** The plug-in's own state block as the saved session holds it; empty if there is none. */
    juce::MemoryBlock readPluginBlock() const;

    /** Puts another plug-in block into the saved session where Ardour keeps the plug-in's state. */
    bool writePluginBlock (const juce::MemoryBlock& pluginBlock) const;

private:
    Run runArdour (const juce::StringArray& command) const;
    std::unique_ptr<juce::XmlElement> readSession() const;
    juce::XmlElement* findTamberlin (juce::XmlElement& session) const;
    juce::File lv2StateFile (juce::XmlElement& processor) const;

    juce::String format;
    juce::File bundle;
    juce::TemporaryFile root;
    juce::File home, lv2Folder, sessionFolder;
    const juce::String name { "tamberlin-test" };
};
} // namespace tamberlin::test
