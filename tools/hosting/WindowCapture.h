#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A window's pixels as X shows them, the windows embedded in it included. The plug-in's editor
    is such an embedded window, drawn by the plug-in itself, which JUCE's own snapshots cannot see.
    One request to the X server, never a wait for an event, so it cannot hang on a busy machine.
*/
struct WindowCapture
{
    /** The current pixels of the X window with this id (a peer's native handle, or the id a
        window search gave), or an invalid image when X cannot give them. */
    static juce::Image capture (unsigned long windowId);
};
