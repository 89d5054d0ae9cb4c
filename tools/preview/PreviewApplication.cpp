// Tamberlin Preview: a small host that loads the built Tamberlin.vst3 the way a DAW does and
// plays a transport, so the plug-in can be seen at work without a DAW.

#include "HostState.h"
#include "PluginBundle.h"
#include "PreviewComponent.h"
#include "PreviewOptions.h"
#include "PreviewScreenshot.h"
#include "PreviewTransport.h"
#include "PreviewWindow.h"

#include <iostream>

// Owns the chain plug-in, transport, content, window and screenshot, where each later object works
// on earlier ones. The chain is built in initialise and taken down in shutdown, which also runs
// after a failed start, when some or all of the pointers are still null.
class PreviewApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Tamberlin Preview"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        PreviewOptions options;

        // Exit code 2 marks a bad command line; the later failures give 1.
        if (const auto error = PreviewOptions::parse (getCommandLineParameterArray(), options); error.isNotEmpty())
            return fail (error + "\n" + PreviewOptions::usage(), 2);

        // Answered before the file and display checks, so the help text needs neither a plug-in
        // nor an X server.
        if (options.help)
        {
            std::cout << PreviewOptions::usage();
            return quit();
        }

        if (const auto missing = options.findMissingFile(); missing.isNotEmpty())
            return fail (missing, 1);

        // X programs fail when DISPLAY is unset, but JUCE would then try ":0", where another
        // user's or another session's server may be listening.
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty()
            || juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            return fail ("tamberlin-preview needs an X display: DISPLAY is not set, or no X server answers there", 1);

        const PluginBundle bundle (options.plugin);

        // Only a warning: loading goes ahead with whichever bundle the hosting picks.
        for (const auto& namesake : bundle.findLv2Namesakes())
            std::cerr << "warning: " << namesake.getFullPathName() << " has the same LV2 URI; either may be loaded" << std::endl;

        juce::String error;
        // The same rate and block size that PreviewTransport starts with.
        plugin = bundle.load (48000.0, 512, error);

        if (plugin == nullptr)
            return fail ("could not load " + options.plugin.getFullPathName() + ": " + error, 1);

        const auto song = options.lrcFile != juce::File() ? options.lrcFile.loadFileAsString() : juce::String();

        // The lyrics go in before the transport and the editor exist. Without an LRC file the
        // plug-in keeps its initial state, and the empty song leaves the slider at its default
        // reach.
        if (options.lrcFile != juce::File())
            HostState::writePluginBlock (*plugin, HostState::makeLyricsBlock (song));

        transport = std::make_unique<PreviewTransport> (*plugin);
        content = std::make_unique<PreviewComponent> (*plugin, *transport, song);
        window = std::make_unique<PreviewWindow> (*content);

        // Position comes before play, so playback does not begin at zero and then jump.
        transport->setPositionSeconds (options.fromSeconds);
        transport->setPlaying (options.play);

        if (options.screenshot != juce::File())
        {
            auto isPainted = [this] (const juce::Image& picture) { return content->isPainted (picture); };
            // The file is copied into the callback because options is gone once initialise
            // returns.
            auto taken = [this, file = options.screenshot] (const juce::String& problem) { screenshotTaken (file, problem); };
            screenshot = std::make_unique<PreviewScreenshot> (*window, isPainted, options.screenshot, options.screenshotAfterSeconds, taken);
        }
    }

    // Users go before what they use: the screenshot refers to the window and asks the content, and
    // the transport holds a reference to the plug-in.
    void shutdown() override
    {
        // Window and editor first, then the transport, and the plug-in last.
        screenshot.reset();
        window.reset();
        content.reset();
        transport.reset();
        plugin.reset();
    }

    void systemRequestedQuit() override { quit(); }

private:
    // Runs inside a call from the screenshot object, so that object is left for shutdown to
    // destroy.
    void screenshotTaken (const juce::File& file, const juce::String& problem)
    {
        if (problem.isNotEmpty())
            return fail ("no screenshot: " + problem, 1);

        std::cout << "wrote " << file.getFullPathName() << std::endl;
        quit();
    }

    // quit only asks the message loop to stop and then returns, so initialise must return right
    // after calling this.
    void fail (const juce::String& message, int exitCode)
    {
        std::cerr << message << std::endl;
        setApplicationReturnValue (exitCode);
        quit();
    }

    // Declared in building order, so that destruction in reverse would follow the same order as
    // shutdown.
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<PreviewTransport> transport;
    std::unique_ptr<PreviewComponent> content;
    std::unique_ptr<PreviewWindow> window;
    std::unique_ptr<PreviewScreenshot> screenshot;
};

START_JUCE_APPLICATION (PreviewApplication)
