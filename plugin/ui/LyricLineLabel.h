#pragma once

#include "ShapedTextLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A label for one line of lyrics that reads right in every script.

    Text that the chosen typeface covers and that needs neither reordering nor shaping is drawn
    by JUCE, as any label; anything else is laid out by ShapedTextLayout in the same place, at
    the same size, and kept until the text, font or size changes.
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

private:
    void update();

    ShapedTextLayout layout;
    bool shaped = false;
    juce::String checkedText;
    juce::Font checkedFont;
    bool checked = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LyricLineLabel)
};
