#pragma once

#include <juce_core/juce_core.h>

/**
    The smallest single replacement that turns one text into another: the characters between
    their common start and their common end.

    The song fields rewrite one line of a long lyric text; replacing only what differs spares
    JUCE's text editor from laying out every line again.
*/
struct TextChange
{
    /** Where the replaced characters of the old text begin and end. */
    juce::Range<int> replaced;

    /** What takes their place. */
    juce::String replacement;

    static TextChange between (const juce::String& before, const juce::String& after);

    /** Where a caret at `caret` in the old text stands in the new one: it moves with the text
        after the change, and to the change's end from inside it. */
    int caretAfter (int caret) const noexcept;
};
