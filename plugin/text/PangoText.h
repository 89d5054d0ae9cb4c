#pragma once

#include <juce_core/juce_core.h>

/**
    Text as Pango takes it. Pango refuses a whole line whose UTF-8 does not validate, and lays
    out nothing; JUCE's strings can hold UTF-16 surrogates, which UTF-8 may not encode, so each
    becomes U+FFFD, as a broken character does elsewhere.
*/
struct PangoText
{
    /** The text with every surrogate replaced; the same text when it holds none. */
    static juce::String of (const juce::String& text);
};
