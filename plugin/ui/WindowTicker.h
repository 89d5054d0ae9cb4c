#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    Calls back about every 33 ms on the message thread while it runs, as a juce::Timer would.

    While the component is on a window, the ticks come from that window's vertical blanks,
    which JUCE runs anyway to paint the window: they cost no wake-up of the thread of their own.
    A tick comes on the first blank that is due, so the ticks keep their 33 ms on average at any
    refresh rate. While the component is on no window, a timer ticks instead.
*/
class WindowTicker : private juce::ComponentMovementWatcher,
                     private juce::ComponentPeer::VBlankListener,
                     private juce::FocusChangeListener,
                     private juce::Timer
{
public:
    static constexpr int periodMs = 33;

    WindowTicker (juce::Component& component, std::function<void()> onTick);
    ~WindowTicker() override;

    /** Starts ticking, the first tick a period from now. */
    void start();
    void stop();

    bool isRunning() const noexcept { return running; }

    /** Whether the ticks now come from a window's blanks rather than a timer. */
    bool ticksWithWindow() const noexcept;

private:
    void follow();
    void leavePeer();
    void tick();

    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;
    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override { follow(); }
    void componentVisibilityChanged() override {}

    // JUCE tells of a window going away (Component::removeFromDesktop) only through this.
    void globalFocusChanged (juce::Component*) override { follow(); }

    void onVBlank() override;
    void timerCallback() override;

    juce::Component& component;
    std::function<void()> onTick;

    // A new window may take a gone one's address: its number tells them apart.
    juce::ComponentPeer* listenedPeer = nullptr;
    juce::uint32 listenedPeerId = 0;

    double nextTickMs = 0.0;
    bool running = false;

    JUCE_DECLARE_NON_COPYABLE (WindowTicker)
};
