/*
 * Turns the command line into a PreviewOptions and checks that its input files exist. parse()
 * fills in the default plug-in, then walks the arguments once, and options that take a value
 * consume the next argument too. findMissingFile() is a separate step, so help and syntax errors
 * can be answered without the files being there. Both report trouble as a message, with an empty
 * string for success.
 */
#include "PreviewOptions.h"

const char* PreviewOptions::usage()
{
    // Ends with a line break because --help prints it as it stands.
    return "usage: tamberlin-preview [--plugin BUNDLE] [--lrc FILE] [--play] [--from SECONDS]\n"
           "                         [--screenshot FILE.png [--after SECONDS]]\n"
           "\n"
           "Loads Tamberlin the way a DAW does, with a transport to play it, so a song's lyrics can be\n"
           "seen in time without a DAW.\n"
           "\n"
           "  --plugin BUNDLE      Tamberlin.vst3 or Tamberlin.lv2 to load (default: the installed\n"
           "                       Tamberlin.vst3, else ~/.vst3/Tamberlin.vst3)\n"
           "  --lrc FILE           an LRC song to put into the plug-in\n"
           "  --play               start the transport at once\n"
           "  --from SECONDS       put the transport at this time of the song first\n"
           "  --screenshot FILE    write a PNG picture of the window once it has been drawn, then quit\n"
           "  --after SECONDS      with --screenshot: wait this long after the window was drawn\n"
           "  --help               print this and quit\n";
}

juce::File PreviewOptions::defaultPlugin()
{
    // JUCE's currentExecutableFile is argv[0] taken from the working folder, wrong for a program
    // found through PATH; hostApplicationPath reads /proc/self/exe.
    const auto installed = juce::File::getSpecialLocation (juce::File::hostApplicationPath)
                               .getParentDirectory()
                               .getSiblingFile ("lib/vst3/Tamberlin.vst3");

    // A bundle is a folder, so a plain file of that name does not count.
    if (installed.isDirectory())
        return installed;

    // Returned whether or not it exists; findMissingFile() reports it if it is absent.
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/Tamberlin.vst3");
}

juce::String PreviewOptions::parse (const juce::StringArray& arguments, PreviewOptions& options)
{
    // Set first so that a --plugin argument replaces it.
    options.plugin = defaultPlugin();
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        const auto hasValue = i + 1 < arguments.size();

        // Steps onto the value and consumes it, so callers must have tested hasValue. Negative
        // times are refused.
        auto number = [&] (double& target) {
            target = arguments[++i].getDoubleValue();
            return target >= 0.0;
        };

        if (argument == "--help" || argument == "-h")
        {
            options.help = true;
            // Help ends the parsing at once; arguments after it are not looked at.
            return {};
        }

        // An option lacking its value fails its hasValue test and falls through to the last
        // branch, which is why that message says "incomplete". Relative paths are taken from the
        // working folder, absolute ones are kept, and a repeated option overrides the earlier one.
        if (argument == "--play")
            options.play = true;
        else if (argument == "--plugin" && hasValue)
            options.plugin = cwd.getChildFile (arguments[++i]);
        else if (argument == "--lrc" && hasValue)
            options.lrcFile = cwd.getChildFile (arguments[++i]);
        else if (argument == "--screenshot" && hasValue)
            options.screenshot = cwd.getChildFile (arguments[++i]);
        else if (argument == "--from" && hasValue)
        {
            if (! number (options.fromSeconds))
                return "--from needs a number of seconds";
        }
        else if (argument == "--after" && hasValue)
        {
            if (! number (options.screenshotAfterSeconds))
                return "--after needs a number of seconds";
        }
        else
            return "unknown or incomplete argument: " + argument;
    }

    return {};
}

juce::String PreviewOptions::findMissingFile() const
{
    if (! plugin.isDirectory())
        return "no plug-in bundle at " + plugin.getFullPathName();

    // An empty File means that no song was asked for. The screenshot path is not checked, as it
    // names a file to be written.
    if (lrcFile != juce::File() && ! lrcFile.existsAsFile())
        return "no file at " + lrcFile.getFullPathName();

    return {};
}
