#pragma once

#include <juce_core/juce_core.h>

/**
    UTF-16 surrogates in text that should hold only characters. JUCE takes UTF-8 that encodes
    them (as CESU-8 writes a character beyond the basic plane: the two halves of its UTF-16
    pair, three bytes each) for valid, and reads them from character references too, while
    Pango and HarfBuzz refuse a line that holds one, which then shows nothing.
*/
struct Surrogates
{
    /** Whether the text holds any. */
    static bool in (const juce::String& text) noexcept;

    /** The number that stand alone: not a high one followed by a low one. */
    static int lone (const juce::String& text) noexcept;

    /** The text with each high surrogate followed by a low one joined into the character the
        pair stands for, and any other replaced by U+FFFD. */
    static juce::String resolved (const juce::String& text);
};
