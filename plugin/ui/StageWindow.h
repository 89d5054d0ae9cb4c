#pragma once

#include "FallbackFontsLookAndFeel.h"
#include "ProcessorLink.h"
#include "StagePlacement.h"
#include "StageView.h"
#include "WindowTicker.h"
#include "X11Desktop.h"

#include <functional>
#include <optional>

/**
    The lyrics in a window of their own, for a monitor the singer faces (StageView), following
    the transport whether the host plays or not. An ordinary top-level window; F11 or a
    double-click puts it full screen on the screen it is on, and Escape takes it back. The key
    that opened it closes it.

    It belongs to the singer, not to the plug-in window: StageWindows keeps it on the message
    thread, and it reaches its processor only through the processor's link, so that a host may
    close the plug-in window, or free the processor on any thread, while it paints. It refreshes
    itself on the ticks of its own vertical blank (WindowTicker), as the plug-in window does;
    once the processor is gone, refresh() says so and the window asks to be closed.
*/
class StageWindow : public juce::DocumentWindow
{
public:
    /** `onCloseRequest` runs when the singer closes the window; the owner then deletes it. */
    StageWindow (std::shared_ptr<ProcessorLink> link, std::function<void()> onCloseRequest);
    ~StageWindow() override;

    /** Re-reads the transport through the link, and the lines, the colours and the song's
        title when they changed; false once the processor is gone. */
    bool refresh();

    /** Full screen on the screen the window is on, or back to its own place and size. */
    void setStageFullScreen (bool shouldBeFullScreen);
    bool isStageFullScreen() const noexcept { return fullScreen; }

    /** Keeps the window above other windows, or stops: the window manager is asked to. */
    void setKeptInFront (bool shouldBeKeptInFront);
    bool isKeptInFront() const noexcept { return keptInFront; }

    /** Puts the window on the desktop with `bounds` as its own place and size. */
    void openAt (juce::Rectangle<int> bounds, bool takeFocus);

    /** Moves the window to a screen, as large as it was as far as the screen has room, centred;
        full screen there if it was full screen. */
    void moveToScreen (const X11Desktop::Screen& screen);

    /** Where the window is: its own place and size (also while it fills the screen), its
        screen, whether it fills it and whether it is kept in front. */
    StagePlacement getPlacement() const;

    /** Where a window of this size goes beside `neighbour`: on its right, else on its left, else
        below it, smaller if it must be, on the neighbour's screen. */
    static juce::Rectangle<int> placeBeside (juce::Rectangle<int> neighbour, int width, int height);

    /** The screen that holds most of `bounds`, the main one if none does. */
    static X11Desktop::Screen screenFor (juce::Rectangle<int> bounds);

    StageView& getView() noexcept { return view; }

    /** How many times the window has ticked, and whether the ticks come from its own vertical
        blanks: a check that playing costs nothing more can show that the ticks happened. */
    juce::uint32 countTicks() const noexcept { return ticks; }
    bool ticksWithWindow() const noexcept { return ticker.ticksWithWindow(); }
    const std::shared_ptr<ProcessorLink>& getLink() const noexcept { return link; }

    /** The key that shows the stage window from the plug-in window, and closes it from either. */
    static juce::KeyPress toggleKey();

    /** The window's title: the song's, so that two instances' windows can be told apart. */
    static juce::String titleFor (const juce::String& songTitle);

    /** Runs when the singer moves or resizes the window, or it goes full screen or back. */
    std::function<void()> onPlacementChanged;

    void closeButtonPressed() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void moved() override;
    void resized() override;

private:
    void noteOwnBounds();
    void tick();

    juce::SharedResourcePointer<FallbackFontsLookAndFeel> fallbackFonts;
    const std::shared_ptr<ProcessorLink> link;
    StageView view;
    std::function<void()> onCloseRequest;
    juce::String shownSongTitle;
    bool fullScreen = false;
    bool keptInFront = false;

    // Under a window manager, which restores a window's place itself after full screen, once
    // it has: the window's own bounds are then put back, should it have restored others.
    bool restoringAfterFullScreen = false;

    juce::Rectangle<int> ownBounds;

    // The settings last shown, kept to tell whether they changed.
    std::optional<SettingsStore::Snapshot> shownSettings;
    bool closeAsked = false;
    juce::uint32 ticks = 0;
    WindowTicker ticker { *this, [this] { tick(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StageWindow)
};
