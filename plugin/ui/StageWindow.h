#pragma once

#include "DisplayModeComponent.h"

#include <functional>

/**
    The lyrics in a window of their own, for a monitor the singer faces: the display's two lines
    scaled to the window's height, in the plug-in's typeface and colours, following the transport
    whether the host plays or not. An ordinary top-level window that a window manager can move
    to another screen; F11 or a double-click puts it full screen on the screen it is on, and
    Escape takes it back. The key that opened it closes it.

    It keeps no timer of its own: its owner calls refresh() from the plug-in window's timer.
*/
class StageWindow : public juce::DocumentWindow
{
public:
    /** `onCloseRequest` runs when the singer closes the window; the owner then deletes it. */
    StageWindow (TamberlinAudioProcessor&, std::function<void()> onCloseRequest);
    ~StageWindow() override;

    /** Re-reads the lines, the colours and the song's title. */
    void refresh();

    /** Full screen on the screen the window is on, or back to where it was before. */
    void setStageFullScreen (bool shouldBeFullScreen);
    bool isStageFullScreen() const noexcept { return fullScreen; }

    /** Puts the window on the desktop beside `neighbour` (screen coordinates), on its screen. */
    void openBeside (juce::Rectangle<int> neighbour, bool takeFocus);

    /** Where a window of this size goes beside `neighbour`: on its right, else on its left, else
        below it, smaller if it must be, on the neighbour's screen. */
    static juce::Rectangle<int> placeBeside (juce::Rectangle<int> neighbour, int width, int height);

    DisplayModeComponent& getView() noexcept { return view; }

    /** The key that shows the stage window from the plug-in window, and closes it from either. */
    static juce::KeyPress toggleKey();

    /** The window's title: the song's, so that two instances' windows can be told apart. */
    static juce::String titleFor (const juce::String& songTitle);

    void closeButtonPressed() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

private:
    TamberlinAudioProcessor& audioProcessor;
    DisplayModeComponent view;
    std::function<void()> onCloseRequest;
    juce::String shownSongTitle;
    bool fullScreen = false;
    juce::Rectangle<int> boundsBeforeFullScreen;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StageWindow)
};
