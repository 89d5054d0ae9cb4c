#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

/** What JUCE 7.0.5 does not ask of the X desktop: a window manager's full screen and keeping
    a window in front, a window's own place under a window manager, where the
    window that holds an embedded one is, and the events Xlib holds back. All do nothing without
    an X display. deliverQueuedEvents() calls into JUCE 7.0.5's internal event loop. */
struct X11Desktop
{
    /** A screen as a singer knows it: its name (the output X names it by, HDMI-1 say, or
        "Screen 2" where X names none) and where it is, all of it and what panels leave. */
    struct Screen
    {
        juce::String name;
        juce::Rectangle<int> area, userArea;
    };

    /** The screens, the main one first. JUCE 7.0.5 knows their places but not their names,
        which the X server is asked for only when JUCE's screens have changed. */
    static std::vector<Screen> screens();

    /** How many times screens() has asked the X server, which makes the server probe its
        outputs: for checking that nothing asks it often. */
    static int countScreenRequests() noexcept;

    /** Whether a window manager runs (_NET_SUPPORTING_WM_CHECK): it then decides where windows
        go, full screen included. */
    static bool hasWindowManager();

    /** Whether the window manager shows a top-level window full screen. */
    static bool isShownFullScreen (juce::Component& window);

    /** Asks the window manager to show a top-level window full screen, without its frame and
        above its panels, or to stop (_NET_WM_STATE_FULLSCREEN). JUCE 7.0.5's own full screen on
        Linux maximises a window with a native title bar. */
    static void requestFullScreen (juce::Component& window, bool fullScreen);

    /** Whether the window manager keeps a top-level window above others. */
    static bool isKeptAbove (juce::Component& window);

    /** Asks the window manager to keep a top-level window above others, or to stop
        (_NET_WM_STATE_ABOVE). JUCE 7.0.5 makes the window anew for it. */
    static void requestKeptAbove (juce::Component& window, bool keptAbove);

    /** Puts a top-level window at `bounds` (in JUCE's coordinates, as setBounds takes them) with
        its own top left there, also before the window manager has framed it. JUCE 7.0.5 asks
        for a place with the size of the window manager's frame around the window taken off,
        once it knows that size; until then (from the window's creation until shortly after it
        shows) it asks for the place as the frame's, and the window shows lower and to the right
        by the frame's size. So until then the frame's size is asked of the window manager
        (_NET_REQUEST_FRAME_EXTENTS), waiting a moment at most, and taken off as JUCE will. For
        a window on the desktop. */
    static void placeTopLevel (juce::Component& window, juce::Rectangle<int> bounds);

    /** Where the outermost window that holds `component` is on the screen: for a plug-in window,
        the host's window around it, transport bars and all, which JUCE 7.0.5 does not know of.
        The component's own screen bounds when X cannot tell. */
    static juce::Rectangle<int> outermostBoundsOf (juce::Component& component);

    /** Hands JUCE the X events that wait in Xlib's queue. JUCE 7.0.5 reads X events when the
        display's socket has data; a request that waits for a reply (JUCE makes them while it paints or
        moves a window) reads the events that came before the reply into Xlib's queue, where
        they stay until the next event arrives. Seen in a host that drives the plug-in's event
        loop: a key pressed in the stage window was taken only when the mouse next moved.
        Message thread only. */
    static void deliverQueuedEvents();

private:
    static void requestState (juce::Component& window, const char* state, bool on);
    static bool hasState (juce::Component& window, const char* state);

    /** The size of the window manager's frame around a top-level window, asked for if the
        window manager has not said it. */
    static std::optional<juce::BorderSize<int>> frameOf (unsigned long windowId);
};
