/*
 * Checks, reads and writes the fixed-width stamp by byte position, so a text has to pass the shape
 * test before its time is read.
 */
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
    // The size is tested first, so a shorter text is rejected before a byte past its end is read.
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
    // Seconds above 59 are not rejected: "[01:75.50]" gives 60 + 75 + 0.5 = 135.5.
    return (twoDigits (utf8 + 1) * 60.0 + twoDigits (utf8 + 4)) + twoDigits (utf8 + 7) / 100.0;
}

std::optional<juce::String> LrcTimeStamp::forTime (double seconds)
{
    // Parts taken from the rounded total, so 59.996 s carries over to a full minute. A stamp the
    // parser would drop is not written.
    if (! (seconds * 100.0 < (double) latestHundredths + 1.0))
        return {};

    const auto total = juce::roundToInt (seconds * 100.0);

    // Rounding can still pass the limit: 5999.996 s is 599999.6 hundredths, which becomes 600000.
    if (total > latestHundredths)
        return {};

    return forHundredths (total);
}

juce::String LrcTimeStamp::forHundredths (int hundredths)
{
    // 7550 hundredths give 1, 15 and 50: "[01:15.50]".
    return juce::String::formatted ("[%02d:%02d.%02d]", hundredths / 6000, (hundredths / 100) % 60, hundredths % 100);
}
