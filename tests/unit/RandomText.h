#pragma once

#include <juce_core/juce_core.h>

namespace tamberlin::test
{
/** A text of up to `maxPieces` pieces mixing every kind of character a JUCE string can hold:
    ASCII, XML's special characters, tabs and control characters, every kind of line break,
    characters beyond the basic plane and non-characters. */
juce::String randomText (juce::Random& random, int maxPieces);
} // namespace tamberlin::test
