/*
 * Looks for a surrogate first and returns the string as it is when there is none; otherwise copies
 * it character by character, with U+FFFD for each surrogate.
 */
#include "PangoText.h"

juce::String PangoText::of (const juce::String& text)
{
    const auto isSurrogate = [] (juce::juce_wchar c) { return c >= 0xd800 && c <= 0xdfff; };
    auto p = text.getCharPointer();

    while (! p.isEmpty() && ! isSurrogate (*p))
        ++p;

    if (p.isEmpty())
        return text;

    juce::MemoryOutputStream out;

    for (auto q = text.getCharPointer(); ! q.isEmpty();)
    {
        const auto c = q.getAndAdvance();
        out.appendUTF8Char (isSurrogate (c) ? (juce::juce_wchar) 0xfffd : c);
    }

    return out.toUTF8();
}
