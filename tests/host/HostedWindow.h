#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace tamberlin::test
{
/** Delivers messages, and looks at the X window with this id every 50 ms, until `shows` accepts
    what X shows of it. The last picture taken, accepted or not at the ceiling. */
juce::Image waitForPicture (unsigned long windowId, const std::function<bool (const juce::Image&)>& shows, int timeoutMs = 30000);

/** A hosted plug-in's window on the X display, as a DAW opens it: the host's editor, which
    embeds the plug-in's own window, in a desktop window of its own. */
class HostedWindow
{
public:
    /** Opens the plug-in's window at `x`, `y`. */
    HostedWindow (juce::AudioPluginInstance& plugin, int x = 20, int y = 20);

    /** Closes it, as the host does. */
    ~HostedWindow();

    /** Whether the plug-in gave a window. */
    bool isOpen() const noexcept { return editor != nullptr; }

    /** Resizes the window, as a user drags its corner. */
    void setSize (int width, int height);

    /** The X window the host shows it in. */
    unsigned long getWindowId() const;

    /** Waits, delivering messages, until X shows what `shows` accepts; the last picture. */
    juce::Image waitUntil (const std::function<bool (const juce::Image&)>& shows, int timeoutMs = 30000) const;

    /** Who takes the keyboard when the user clicks in the plug-in's window. */
    enum class AfterTheClick
    {
        /** Whatever the plug-in asks for. */
        pluginDecides,

        /** The host's window takes the keyboard too, later, as some window managers and hosts do. */
        hostTakesTheKeyboard
    };

    /** Clicks at a point of the window and types `text` there through X, as a user would, once
        the window clicked has the keyboard; false when xdotool could not, or the keyboard never
        reached the window clicked. */
    bool clickAndType (juce::Point<int> where, const juce::String& text, AfterTheClick afterTheClick = AfterTheClick::pluginDecides) const;

    /** Clicks at a point of the window and presses keys there (xdotool's names, "ctrl+shift+l"),
        once the window clicked has the keyboard; false as clickAndType() is. */
    bool clickAndPress (juce::Point<int> where, const juce::String& keys) const;

private:
    bool clickThen (juce::Point<int> where, AfterTheClick afterTheClick, const juce::StringArray& xdotoolCommand) const;

    juce::AudioPluginInstance& plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::DocumentWindow> window;
};
} // namespace tamberlin::test
