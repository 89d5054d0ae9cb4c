#pragma once

#include "ShapedTextLayout.h"

#include <juce_graphics/juce_graphics.h>

/**
    One line of text in any script, laid out in an area and painted there.

    Text that the font's typeface covers and that needs neither reordering nor shaping is drawn
    by JUCE in rows broken as LineWrapping breaks them; anything else is laid out by
    ShapedTextLayout in the same place, at the same size. Either way a line too wide wraps onto
    as many rows as the area has room for, and the layout is kept until the text, the font or
    the area changes.
*/
class TextLine
{
public:
    /** Lays `text` out in `font` within `area`, unless that is what is laid out already. */
    void layOut (const juce::String& text, const juce::Font& font, juce::Rectangle<int> area);

    /** Draws the line as last laid out, in the current colour, placed in its area as
        `justification` says (shaped lines are always centred). */
    void paint (juce::Graphics& g, juce::Justification justification) const;

    /** Whether the line is drawn through the shaped layout. */
    bool isShaped() const noexcept { return shaped; }

    /** The shaped layout (empty when JUCE draws the line). */
    const ShapedTextLayout& getShapedLayout() const noexcept { return layout; }

    /** The rows JUCE draws (none when the line is shaped). */
    const juce::StringArray& getRows() const noexcept { return rows; }

    /** Whether the rows ran out and the line is cut short, in either drawing path. */
    bool isCutShort() const noexcept { return shaped ? layout.isCutShort() : rowsCutShort; }

    /** How many rows of `font` an area of `height` pixels has room for: at least one. */
    static int maximumRows (const juce::Font& font, int height);

private:
    ShapedTextLayout layout;
    juce::StringArray rows;
    juce::String text;
    juce::Font font;
    juce::Rectangle<int> area, rowsArea;
    bool checked = false;
    bool rowsValid = false;
    bool rowsCutShort = false;
    bool shaped = false;
};
