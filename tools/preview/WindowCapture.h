#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A window's pixels as X shows them, the windows embedded in it included. The plug-in's editor
    is such an embedded window, drawn by the plug-in itself, which JUCE's own snapshots cannot see.
*/
struct WindowCapture
{
    /** The window's current pixels, or an invalid image when X cannot give them. */
    static juce::Image capture (juce::ComponentPeer& peer);
};
