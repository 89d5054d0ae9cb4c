/*
 * Walks text once per call, joining surrogate pairs as it goes; counting and repairing share one
 * walker, so they agree on what is alone.
 */
#include "Surrogates.h"

namespace
{
bool isHigh (juce::juce_wchar c) noexcept
{
    return c >= 0xd800 && c <= 0xdbff;
}

bool isLow (juce::juce_wchar c) noexcept
{
    return c >= 0xdc00 && c <= 0xdfff;
}

/** Calls `visit` with each character of the text, pairs joined, and whether it was a lone
    surrogate. */
template <typename Visit>
void forEachCharacter (const juce::String& text, Visit&& visit)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        // At the end of the text *p is the terminator, so a final high surrogate counts as lone. A
        // pair such as D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (isHigh (c) && isLow (*p))
            visit (0x10000 + ((c - 0xd800) << 10) + (p.getAndAdvance() - 0xdc00), false);
        else
            visit (c, isHigh (c) || isLow (c));
    }
}
} // namespace

bool Surrogates::in (const juce::String& text) noexcept
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); isHigh (c) || isLow (c))
            return true;

    return false;
}

int Surrogates::lone (const juce::String& text) noexcept
{
    int count = 0;
    forEachCharacter (text, [&count] (juce::juce_wchar, bool alone) { count += alone ? 1 : 0; });
    return count;
}

juce::String Surrogates::resolved (const juce::String& text)
{
    // Text without surrogates comes back as it is, sparing the rebuild.
    if (! in (text))
        return text;

    juce::MemoryOutputStream out;
    forEachCharacter (text, [&out] (juce::juce_wchar c, bool alone) { out.appendUTF8Char (alone ? (juce::juce_wchar) 0xfffd : c); });
    return out.toUTF8();
}
