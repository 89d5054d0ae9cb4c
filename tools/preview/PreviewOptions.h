#pragma once

#include <juce_core/juce_core.h>

/** What the preview host was asked to do on its command line. */
struct PreviewOptions
{
    juce::File plugin;
    juce::File lrcFile;
    bool play = false;
    double fromSeconds = 0.0;
    bool help = false;
    juce::File screenshot;
    double screenshotAfterSeconds = 0.0;

    /** Reads the arguments; returns an error message, or nothing when they make sense. */
    static juce::String parse (const juce::StringArray& arguments, PreviewOptions& options);

    /** Says which file the options name that is not there, or nothing when all are. */
    juce::String findMissingFile() const;

    /** What --help prints. */
    static const char* usage();

    /** The plug-in used when none is named: the bundle installed beside this program by its
        package, else the one in the user's own VST3 folder. */
    static juce::File defaultPlugin();
};
