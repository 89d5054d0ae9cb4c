#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    JUCE's own file dialog, as juce::FileChooser shows it where the desktop has none of its own,
    opened centred over a component's window on that window's screen. JUCE 7.0.5's FileChooser
    centres it over the active top-level window of the JUCE that shows it, which a plug-in's
    window never is, and so on the middle of the main screen.

    It keeps itself until it is answered, or until JUCE shuts down with it open.
*/
class OwnFileDialog
{
public:
    /** Opens the dialog; `onAnswer` gets the file chosen, or juce::File() when cancelled. `flags`
        are juce::FileBrowserComponent's. */
    static void launch (const juce::String& title, int flags, const juce::String& patterns, juce::Component& over,
                        std::function<void (const juce::File&)> onAnswer);

    ~OwnFileDialog();

private:
    OwnFileDialog (const juce::String& title, int flags, const juce::String& patterns);

    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    juce::FileChooserDialogBox box;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OwnFileDialog)
};
