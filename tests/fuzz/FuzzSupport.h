#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace tamberlin::fuzz
{
/** Bytes as a JUCE string in the form the plug-in holds text: valid UTF-8 in its shortest
    form, anything else decoded as a file would be. */
juce::String textFrom (const uint8_t* data, size_t size);

/** Stops the run with a message when `condition` is false, so libFuzzer keeps the input. */
void require (bool condition, const char* what);
} // namespace tamberlin::fuzz
