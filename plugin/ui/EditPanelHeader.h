#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The band at the top of the edit panel: the product's name and version on a shaded strip. */
struct EditPanelHeader
{
    static void paint (juce::Graphics& g, juce::Rectangle<float> area);
};
