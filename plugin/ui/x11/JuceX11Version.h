#pragma once

#include <juce_core/juce_core.h>

// The mends in this folder each cover something JUCE 7.0.5's X11 code does or leaves undone,
// and some reach into JUCE's internal declarations. A JUCE of another version may have mended
// it, or changed what is reached into: review each mend against that JUCE's
// juce_gui_basics/native/x11 and juce_events/native code, then name the version here.
static_assert (JUCE_MAJOR_VERSION == 7 && JUCE_MINOR_VERSION == 0 && JUCE_BUILDNUMBER == 5,
               "The X11 mends in plugin/ui/x11 were made for JUCE 7.0.5: review them for this JUCE");
