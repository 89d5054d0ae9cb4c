#pragma once

#include "LineWrapping.h"
#include "ShapedTextLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A label for one line of lyrics that reads right in every script.

    Text that the chosen typeface covers and that needs neither reordering nor shaping is drawn
    by JUCE in rows broken as LineWrapping breaks them; anything else is laid out by
    ShapedTextLayout in the same place, at the same size. Either way a line too wide wraps onto
    as many rows as the label has room for, and the layout is kept until the text, font or size
    changes.
*/
class LyricLineLabel : public juce::Label
{
public:
    LyricLineLabel();
    ~LyricLineLabel() override;

    void paint (juce::Graphics& g) override;

    /** Whether the current text is drawn through the shaped layout; lays it out if needed. */
    bool isShaped();

    /** The shaped layout of the current text, laid out if needed (empty when JUCE draws it). */
    const ShapedTextLayout& getShapedLayout();

    /** The rows JUCE draws the current text in (none when it is shaped). */
    const juce::StringArray& getRows();

    /** How many rows the label's area has room for at its font's height. */
    int getMaximumRows() const;

private:
    void update();

    ShapedTextLayout layout;
    juce::StringArray rows;
    juce::Rectangle<int> rowsArea;
    bool rowsValid = false;
    bool shaped = false;
    juce::String checkedText;
    juce::Font checkedFont;
    bool checked = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LyricLineLabel)
};
