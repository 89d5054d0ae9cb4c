#include "LrcTimeStamp.h"

namespace
{
bool isAsciiDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

int twoDigits (const char* p) noexcept
{
    return (p[0] - '0') * 10 + (p[1] - '0');
}
} // namespace

bool LrcTimeStamp::startsText (const char* utf8, size_t numBytes) noexcept
{
    return numBytes >= (size_t) length
           && utf8[0] == '[' && utf8[3] == ':' && utf8[6] == '.' && utf8[9] == ']'
           && isAsciiDigit (utf8[1]) && isAsciiDigit (utf8[2])
           && isAsciiDigit (utf8[4]) && isAsciiDigit (utf8[5])
           && isAsciiDigit (utf8[7]) && isAsciiDigit (utf8[8]);
}

bool LrcTimeStamp::startsText (const juce::String& text)
{
    return startsText (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

double LrcTimeStamp::secondsAt (const char* utf8) noexcept
{
    return (twoDigits (utf8 + 1) * 60.0 + twoDigits (utf8 + 4)) + twoDigits (utf8 + 7) / 100.0;
}

std::optional<juce::String> LrcTimeStamp::forTime (double seconds)
{
    // Parts taken from the rounded total, so 59.996 s carries over to a full minute. From 100
    // minutes on a stamp would need three minute digits, which the parser does not read: a
    // stamp it would drop is not written.
    constexpr int hundredthsIn100Minutes = 100 * 60 * 100;

    if (! (seconds * 100.0 < (double) hundredthsIn100Minutes))
        return {};

    const auto total = juce::roundToInt (seconds * 100.0);

    if (total >= hundredthsIn100Minutes)
        return {};

    return juce::String::formatted ("[%02d:%02d.%02d]", total / 6000, (total / 100) % 60, total % 100);
}
