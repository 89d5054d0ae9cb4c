// Tamberlin Preview: a small host that loads the built Tamberlin.vst3 the way a DAW does and
// plays a transport, so the plug-in can be seen at work without a DAW.

#include "HostState.h"
#include "PreviewComponent.h"
#include "PreviewOptions.h"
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

        if (options.playForSeconds >= 0.0)
            juce::Timer::callAfterDelay (juce::roundToInt (options.playForSeconds * 1000.0), [this] { transport->setPlaying (false); });

        if (options.screenshot != juce::File())
            juce::Timer::callAfterDelay (juce::roundToInt (options.screenshotAfterSeconds * 1000.0),
                                         [this, file = options.screenshot] { takeScreenshotAndQuit (file); });
    }

    void shutdown() override
    {
        // Window and editor first, then the transport, and the plug-in last.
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

    void fail (const juce::String& message, int exitCode)
    {
        std::cerr << message << std::endl;
        setApplicationReturnValue (exitCode);
        quit();
    }

    /** The plug-in's editor is a window of its own inside ours, so the picture is taken from X,
        which shows both as they are on screen. */
    void takeScreenshotAndQuit (const juce::File& file)
    {
        auto* peer = window != nullptr ? window->getPeer() : nullptr;

        if (peer == nullptr)
            return fail ("no window to take a picture of", 1);

        const auto windowId = "0x" + juce::String::toHexString ((juce::pointer_sized_int) peer->getNativeHandle());
        juce::ChildProcess import;

        if (! import.start (juce::StringArray { "import", "-window", windowId, file.getFullPathName() })
            || ! import.waitForProcessToFinish (20000) || import.getExitCode() != 0 || ! file.existsAsFile())
            return fail ("could not write " + file.getFullPathName() + " with ImageMagick's import", 1);

        std::cout << "wrote " << file.getFullPathName() << std::endl;
        quit();
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<PreviewTransport> transport;
    std::unique_ptr<PreviewComponent> content;
    std::unique_ptr<PreviewWindow> window;
};

START_JUCE_APPLICATION (PreviewApplication)
