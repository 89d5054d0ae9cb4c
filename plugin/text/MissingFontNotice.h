#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/**
    What to tell a reader whose text holds characters no installed font can draw: the script
    that lacks a font and the Debian package that brings one. Such characters are drawn as
    boxes.
*/
struct MissingFontNotice
{
    /** Whether an installed font draws a character. */
    using FontCheck = std::function<bool (juce::juce_wchar)>;

    /** The notice for `text`, naming the first script that lacks a font; empty when every
        character has one. */
    static juce::String describe (const juce::String& text, const FontCheck& anyFontHas);

    /** The same, asking the system's fonts. */
    static juce::String describe (const juce::String& text);
};
