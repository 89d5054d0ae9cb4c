#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Text in UTF-16, decoded by glibc's iconv, in the byte order the caller told from a mark or
    from the zero bytes of Latin text. */
struct Utf16Text
{
    /** What becomes of a unit that makes no character (a lone surrogate, a last byte on its
        own) and of a character 0, which no string here can hold. */
    enum class Faults
    {
        /** Each becomes the replacement character: a mark said the bytes are UTF-16. */
        replaced,

        /** Any of them says the bytes are not UTF-16 after all: nothing is decoded. */
        refused
    };

    /** The text of `size` bytes; a surrogate pair is the one character it encodes. */
    static std::optional<juce::String> decode (const void* bytes, size_t size, bool littleEndian, Faults faults);
};
