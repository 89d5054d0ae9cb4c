#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Makes sure a host made with JUCE 7.0.5 learns the size of the window it embeds the
    plug-in's window in.

    JUCE 7.0.5's LV2 hosting lends the plug-in a window of its own (an XEmbedComponent's, made
    1 × 1 and override-redirect) and sizes it only when it sees the plug-in's window change
    size; it starts watching for that after the window was made, so it misses the size the
    window was made with and keeps its own at 1 × 1 pixel: the plug-in is not seen until
    something resizes it. While the window it sits in is such a window, the plug-in's window is
    resized by a pixel and back, which such a host sees; within a few tries, a tenth of a second
    apart, then never again. Any other host's window, of any size, is left alone.
*/
class EmbeddingSizeNudge
{
public:
    /** Called from the window's timer with the plug-in's editor. */
    void tick (juce::Component& editor);

private:
    int triesLeft = 10;
    juce::uint32 lastTryMs = 0;
};
