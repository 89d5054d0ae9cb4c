// Tamberlin Preview: a small host that loads the built Tamberlin.vst3 the way a DAW does and
// plays a transport, so the plug-in can be seen at work without a DAW.

#include "HostState.h"
#include "PreviewComponent.h"
#include "PreviewOptions.h"
#include "PreviewScreenshot.h"
#include "PreviewTransport.h"
#include "PreviewWindow.h"

#include <iostream>

class PreviewApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Tamberlin Preview"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        PreviewOptions options;

        if (const auto error = PreviewOptions::parse (getCommandLineParameterArray(), options); error.isNotEmpty())
            return fail (error + "\n" + PreviewOptions::usage(), 2);

        juce::String error;
        plugin = loadPlugin (options.plugin, error);

        if (plugin == nullptr)
            return fail ("could not load " + options.plugin.getFullPathName() + ": " + error, 1);

        if (options.lrcFile != juce::File())
        {
            const auto state = HostState::wrapForHost (HostState::makeLyricsBlock (options.lrcFile.loadFileAsString()));
            plugin->setStateInformation (state.getData(), (int) state.getSize());
        }

        transport = std::make_unique<PreviewTransport> (*plugin);
        content = std::make_unique<PreviewComponent> (*plugin, *transport);
        window = std::make_unique<PreviewWindow> (*content);

        transport->setPlaying (options.play);

        if (options.screenshot != juce::File())
        {
            auto isPainted = [this] (const juce::Image& picture) { return content->isPainted (picture); };
            auto taken = [this, file = options.screenshot] (const juce::String& problem) { screenshotTaken (file, problem); };
            screenshot = std::make_unique<PreviewScreenshot> (*window, isPainted, options.screenshot, options.screenshotAfterSeconds, taken);
        }
    }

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
    static std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& bundle, juce::String& error)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle.getFullPathName());

        if (found.isEmpty())
        {
            error = "no VST3 class found";
            return {};
        }

        return format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
    }

    void screenshotTaken (const juce::File& file, const juce::String& problem)
    {
        if (problem.isNotEmpty())
            return fail ("no screenshot: " + problem, 1);

        std::cout << "wrote " << file.getFullPathName() << std::endl;
        quit();
    }

    void fail (const juce::String& message, int exitCode)
    {
        std::cerr << message << std::endl;
        setApplicationReturnValue (exitCode);
        quit();
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<PreviewTransport> transport;
    std::unique_ptr<PreviewComponent> content;
    std::unique_ptr<PreviewWindow> window;
    std::unique_ptr<PreviewScreenshot> screenshot;
};

START_JUCE_APPLICATION (PreviewApplication)
