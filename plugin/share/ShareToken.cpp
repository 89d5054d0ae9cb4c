/*
 * Makes and checks tokens of lowercase hexadecimal digits, two for each random byte.
 */
#include "ShareToken.h"

#include <sys/random.h>

#include <array>

std::string ShareToken::make()
{
    std::array<unsigned char, length / 2> bytes {};
    size_t filled = 0;

    // getrandom may give fewer bytes than asked, so the loop continues after those already filled.
    while (filled < bytes.size())
    {
        const auto got = getrandom (bytes.data() + filled, bytes.size() - filled, 0);

        if (got <= 0)
            return {};

        filled += (size_t) got;
    }

    static constexpr char digits[] = "0123456789abcdef";
    std::string token;

    for (const auto byte : bytes)
    {
        // The high half goes first: byte 0xa7 becomes "a7".
        token += digits[byte >> 4];
        token += digits[byte & 15];
    }

    return token;
}

bool ShareToken::isWellFormed (const std::string& text) noexcept
{
    if (text.size() != length)
        return false;

    for (const auto c : text)
        if (! ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;

    return true;
}
