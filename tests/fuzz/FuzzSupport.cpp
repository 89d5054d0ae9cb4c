#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace tamberlin::fuzz
{
juce::String textFrom (const uint8_t* data, size_t size)
{
    const auto* chars = reinterpret_cast<const char*> (data);

    if (juce::CharPointer_UTF8::isValidString (chars, (int) size))
        return juce::String::fromUTF8 (chars, (int) size);

    return juce::String::createStringFromData (data, (int) size);
}

void require (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}
} // namespace tamberlin::fuzz
