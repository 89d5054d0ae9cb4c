/*
 * Compares two texts from both ends to find what differs, and carries a caret across that change.
 */
#include "TextChange.h"

TextChange TextChange::between (const juce::String& before, const juce::String& after)
{
    auto a = before.getCharPointer(), b = after.getCharPointer();
    int prefix = 0;

    while (! a.isEmpty() && *a == *b)
    {
        ++a;
        ++b;
        ++prefix;
    }

    const auto beforeLength = before.length(), afterLength = after.length();
    auto endA = before.getCharPointer().findTerminatingNull(), endB = after.getCharPointer().findTerminatingNull();
    int suffix = 0;

    // The bounds keep the suffix off the prefix: from "aa" to "aaa" the prefix is 2, the suffix
    // stays 0, and one "a" goes in at 2.
    while (suffix < beforeLength - prefix && suffix < afterLength - prefix && *(endA - 1) == *(endB - 1))
    {
        --endA;
        --endB;
        ++suffix;
    }

    return { { prefix, beforeLength - suffix }, after.substring (prefix, afterLength - suffix) };
}

int TextChange::caretAfter (int caret) const noexcept
{
    // Tested first, so a caret right at a pure insertion moves past the new text.
    if (caret >= replaced.getEnd())
        return caret + replacement.length() - replaced.getLength();

    if (caret > replaced.getStart())
        return replaced.getStart() + replacement.length();

    return caret;
}
