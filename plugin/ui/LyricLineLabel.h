#pragma once

#include "TextLine.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A label for one line of lyrics that reads right in every script: its text is laid out and
    drawn as a TextLine in the label's text area, with the label's font, colours and
    justification, and kept until the text, font or size changes.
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
    juce::Rectangle<int> getTextArea() const;
    const TextLine& update();

    TextLine line;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LyricLineLabel)
};
