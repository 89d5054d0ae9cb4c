#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    A line of text broken into the rows an area holds, as the shaped layout breaks
    lines: at spaces, and inside a word only where the word alone is wider than a row. Only
    when the rows run out is the last one cut short, with "...".
*/
struct LineWrapping
{
    /** The rows of `text` in `font`, none wider than `width`, at most `maximumRows` of them (at
        least one); none for an empty text. */
    static juce::StringArray rowsOf (const juce::String& text, const juce::Font& font, float width, int maximumRows);
};
