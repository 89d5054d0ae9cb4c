#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    A line of text broken into the rows an area holds, by the rule the shaped layout breaks
    lines by, so that a song wraps alike in every script: where the Unicode line-breaking
    algorithm allows (Pango says where: after a space, after a hyphen, around a dash, between
    ideographs...), and inside a word only where the word alone is wider than a row. Only when
    the rows run out is the last one cut short, with "…".

    A line that fits into one row needs no rule, and loads no library. Without Pango, breaks
    fall after blanks only.
*/
struct LineWrapping
{
    /** The rows of `text` in `font`, none wider than `width`, at most `maximumRows` of them (at
        least one); none for an empty text. `cutShort`, if given, says whether the rows ran out. */
    static juce::StringArray rowsOf (const juce::String& text, const juce::Font& font, float width, int maximumRows, bool* cutShort = nullptr);

    /** Where rows may start in `text`: for each character, whether a line may break before it.
        The first character counts as no break. */
    static std::vector<bool> breaksIn (const juce::String& text);

    /** The mark that ends a row cut short. */
    static const juce::String ellipsis;
};
