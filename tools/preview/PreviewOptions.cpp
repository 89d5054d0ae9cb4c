#include "PreviewOptions.h"

const char* PreviewOptions::usage()
{
    return "usage: tamberlin-preview [--plugin PATH/Tamberlin.vst3] [--lrc FILE] [--play]\n"
           "                         [--screenshot FILE.png [--after SECONDS]]\n";
}

juce::String PreviewOptions::parse (const juce::StringArray& arguments, PreviewOptions& options)
{
    options.plugin = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/Tamberlin.vst3");
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        const auto hasValue = i + 1 < arguments.size();

        auto number = [&] (double& target) {
            target = arguments[++i].getDoubleValue();
            return target >= 0.0;
        };

        if (argument == "--play")
            options.play = true;
        else if (argument == "--plugin" && hasValue)
            options.plugin = cwd.getChildFile (arguments[++i]);
        else if (argument == "--lrc" && hasValue)
            options.lrcFile = cwd.getChildFile (arguments[++i]);
        else if (argument == "--screenshot" && hasValue)
            options.screenshot = cwd.getChildFile (arguments[++i]);
        else if (argument == "--after" && hasValue)
        {
            if (! number (options.screenshotAfterSeconds))
                return "--after needs a number of seconds";
        }
        else
            return "unknown or incomplete argument: " + argument;
    }

    if (! options.plugin.isDirectory())
        return "no plug-in bundle at " + options.plugin.getFullPathName();

    if (options.lrcFile != juce::File() && ! options.lrcFile.existsAsFile())
        return "no file at " + options.lrcFile.getFullPathName();

    return {};
}
