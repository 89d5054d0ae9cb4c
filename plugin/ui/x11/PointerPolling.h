#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Keeps JUCE 7.0.5 from asking the X server where the pointer is many times a second while a
    text box exists.

    JUCE 7.0.5 gives every juce::TextEditor a global mouse listener, only to learn whether a
    click fell inside it; any global listener keeps juce::Desktop's timer running, and each of
    its ticks (10 to 50 a second) asks the X server for the pointer's place, a round trip, to
    send made-up mouse moves that no text box wants. Clicks reach global listeners without that
    timer, and a pop-up menu follows the mouse on a timer of its own.
*/
struct PointerPolling
{
    /** Stops juce::Desktop's pointer timer. A mouse event starts it again; the window's next
        tick, before it first runs, stops it once more. */
    static void stop();
};
