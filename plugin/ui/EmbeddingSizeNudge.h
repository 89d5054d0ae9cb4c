#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Makes sure the host learns the size of the window it embeds the plug-in's window in.

    An LV2 host made with JUCE sizes the window it lends the plug-in only when it sees the
    plug-in's window change size; it starts watching for that after the window was made, so it
    misses the size the window was made with and keeps its own at 1 × 1 pixel: the plug-in is not
    seen until something resizes it. While the window it sits in is that small, the plug-in's
    window is resized by a pixel and back, which such a host sees; within a few tries, a tenth
    of a second apart, then never again. Hosts that size their window themselves never see it.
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
