#pragma once

#include <string>

/** The unguessable part of a shared stage's address. */
struct ShareToken
{
    /** 128 bits from the system's random source, as 32 hexadecimal digits; empty when the
        source gives none. */
    static std::string make();

    /** Whether `text` has a token's form. */
    static bool isWellFormed (const std::string& text) noexcept;

    static constexpr size_t length = 32;
};
