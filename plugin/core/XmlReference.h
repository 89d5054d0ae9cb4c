#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/**
    An XML entity or character reference in a saved state, read after its ampersand: one of the
    five predefined entities, or a decimal or hexadecimal character reference. No other entity
    exists, since a saved state declares none.
*/
struct XmlReference
{
    /** The character the reference at `p` stands for, with `p` moved past its semicolon;
        nothing when no valid reference starts there. */
    static std::optional<juce::juce_wchar> read (juce::String::CharPointerType& p);

    /** Any Unicode code point. XML 1.0 allows fewer, but JUCE's writer stores control characters
        and non-characters as references, and a lyric text may hold them; refusing them would
        lose it. */
    static bool isCharacter (juce::juce_wchar c) noexcept { return c > 0 && c <= 0x10ffff; }
};
