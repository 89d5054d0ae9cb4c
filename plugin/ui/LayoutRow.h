#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Lays controls out from the left of a row: each control takes a width, each gap skips one. */
struct LayoutRow
{
    juce::Rectangle<int> area;

    LayoutRow& place (juce::Component& component, int width)
    {
        component.setBounds (area.removeFromLeft (width));
        return *this;
    }

    LayoutRow& gap (int width)
    {
        area.removeFromLeft (width);
        return *this;
    }
};
