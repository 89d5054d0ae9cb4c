#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The band at the top of the edit panel: the product's name and version on a shaded strip,
    and in the space to their right a notice for the singer, if there is one. */
struct EditPanelHeader
{
    static void paint (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& notice = {});

    /** The colour of the notice. */
    static inline const juce::Colour noticeColour { 0xffffb347 };
};
