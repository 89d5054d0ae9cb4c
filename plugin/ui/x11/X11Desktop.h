#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What JUCE 7.0.5 does not ask of the X desktop: a window manager's full screen, where the
    window that holds an embedded one is, and the events Xlib holds back. All do nothing without
    an X display. deliverQueuedEvents() calls into JUCE 7.0.5's internal event loop. */
struct X11Desktop
{
    /** Asks the window manager to show a top-level window full screen, without its frame and
        above its panels, or to stop (_NET_WM_STATE_FULLSCREEN). JUCE 7.0.5's own full screen on
        Linux maximises a window with a native title bar. */
    static void requestFullScreen (juce::Component& window, bool fullScreen);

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
};
