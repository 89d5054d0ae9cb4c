/*
 * Decodes the same UTF-16 text in both byte orders and under both ways of treating faults. With
 * Faults::replaced a fault becomes U+FFFD and a text comes back; with Faults::refused a single
 * fault means no text at all.
 */
#include "Utf16Text.h"

#include <gtest/gtest.h>

TEST (Utf16Text, ReplacesOrRefusesWhatMakesNoCharacter)
{
    struct Case
    {
        const char* name;
        // A std::string built from s literals, because the zero bytes in it would end a plain C
        // string early.
        std::string littleEndian;
        const char* replaced;
        bool refused;
    };

    using namespace std::string_literals;
    // Some literals are split before a "b" because it is a hex digit and would be read as part of
    // the escape in front of it.
    const Case cases[] = {
        { "Latin and a CJK character", "a\0\x00\x4e"s, "a\xe4\xb8\x80", false },
        { "a surrogate pair", "\x3c\xd8\xb5\xdf!\0"s, "\xf0\x9f\x8e\xb5!", false },
        { "a high surrogate before a letter", "\x3c\xd8"
                                              "b\0"s,
          "\xef\xbf\xbd"
          "b",
          true },
        { "a low surrogate alone", "a\0\xb5\xdf"
                                   "b\0"s,
          "a\xef\xbf\xbd"
          "b",
          true },
        { "a high surrogate at the end", "a\0\x3c\xd8"s, "a\xef\xbf\xbd", true },
        { "a last byte on its own", "a\0b"s, "a\xef\xbf\xbd", true },
        { "a character 0", "a\0\0\0b\0"s, "a\xef\xbf\xbd"
                                          "b",
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::string bigEndian = c.littleEndian;

        // Swaps whole pairs only, so a last byte on its own stays last and is the same fault in
        // big-endian order.
        for (size_t i = 0; i + 1 < bigEndian.size(); i += 2)
            std::swap (bigEndian[i], bigEndian[i + 1]);

        for (const auto& [bytes, littleEndian] : { std::pair { c.littleEndian, true }, std::pair { bigEndian, false } })
        {
            const auto replaced = Utf16Text::decode (bytes.data(), bytes.size(), littleEndian, Utf16Text::Faults::replaced);
            ASSERT_TRUE (replaced.has_value());
            EXPECT_EQ (*replaced, juce::String::fromUTF8 (c.replaced)) << (littleEndian ? "little-endian" : "big-endian");
            EXPECT_EQ (Utf16Text::decode (bytes.data(), bytes.size(), littleEndian, Utf16Text::Faults::refused).has_value(), ! c.refused);
        }
    }
}
