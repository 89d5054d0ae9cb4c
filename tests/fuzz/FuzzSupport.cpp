#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace tamberlin::fuzz
{
juce::String textFrom (const uint8_t* data, size_t size)
{
    const auto* chars = reinterpret_cast<const char*> (data);

    if (! juce::CharPointer_UTF8::isValidString (chars, (int) size))
        return juce::String::createStringFromData (data, (int) size);

    // Text reaches the plug-in's editing code in shortest UTF-8 only: typed, read from a file
    // (rewritten so), or restored from a state (refused otherwise). JUCE's validity check also
    // passes overlong forms, whose character 0 ends JUCE's own reading of a string early, so
    // such input is rewritten the way a file's text is.
    juce::MemoryOutputStream canonical;
    const auto* const end = chars + size;

    for (juce::CharPointer_UTF8 p (chars); p.getAddress() < end && *p.getAddress() != 0;)
    {
        const auto c = p.getAndAdvance();
        canonical.appendUTF8Char (c != 0 ? c : (juce::juce_wchar) 0xfffd);
    }

    return canonical.toUTF8();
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
