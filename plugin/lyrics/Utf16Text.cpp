#include "Utf16Text.h"

#include <cerrno>
#include <string>

#include <iconv.h>

namespace
{
constexpr char replacement[] = "\xef\xbf\xbd";
}

std::optional<juce::String> Utf16Text::decode (const void* bytes, size_t size, bool littleEndian, Faults faults)
{
    auto converter = iconv_open ("UTF-8", littleEndian ? "UTF-16LE" : "UTF-16BE");

    if (converter == (iconv_t) -1)
        return {};

    // Two bytes of UTF-16 never make more than three of UTF-8, nor does a fault's replacement.
    std::string out (size * 2 + 4, '\0');
    auto* in = const_cast<char*> (static_cast<const char*> (bytes));
    auto inLeft = size;
    auto* written = out.data();
    auto outLeft = out.size();
    auto refused = false;

    while (inLeft > 0 && ! refused)
    {
        if (iconv (converter, &in, &inLeft, &written, &outLeft) != (size_t) -1)
            break;

        // A unit that makes no character, or the bytes end inside one.
        refused = faults == Faults::refused || (errno != EILSEQ && errno != EINVAL);

        if (refused)
            break;

        written = std::copy (replacement, replacement + 3, written);
        outLeft -= 3;
        const auto skipped = errno == EILSEQ && inLeft >= 2 ? (size_t) 2 : inLeft;
        in += skipped;
        inLeft -= skipped;
    }

    iconv_close (converter);
    out.resize ((size_t) (written - out.data()));

    if (refused || (faults == Faults::refused && out.find ('\0') != std::string::npos))
        return {};

    // A character 0 would end the string early for some of JUCE and not for the rest.
    for (auto zero = out.find ('\0'); zero != std::string::npos; zero = out.find ('\0', zero + 3))
        out.replace (zero, 1, replacement);

    return juce::String::fromUTF8 (out.data(), (int) out.size());
}
