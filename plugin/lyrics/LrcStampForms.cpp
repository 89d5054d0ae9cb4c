/*
 * Reads one time stamp starting exactly at a given byte, strictly left to right: minutes, a colon,
 * seconds, an optional fraction, the closing bracket. The digit counts decide both whether the
 * stamp is accepted and which LrcConversion form bits it gets; mm:ss.xx gets none.
 */
#include "LrcStampForms.h"

#include "LrcConversion.h"

namespace
{
bool isDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

/** Reads the digits at `p`, no more than one past the most any field takes. */
int readDigits (const char*& p, const char* end, juce::int64& value) noexcept
{
    int count = 0;
    value = 0;

    // Stopping at four digits keeps the value small however long the run is, and a count of 4
    // still fails every caller's limit.
    while (p < end && isDigit (*p) && count < 4)
    {
        value = value * 10 + (*p++ - '0');
        ++count;
    }

    return count;
}
} // namespace

std::optional<LrcStampForms::Stamp> LrcStampForms::read (const char* p, const char* end, char open, char close, const char*& after) noexcept
{
    if (p >= end || *p != open)
        return {};

    ++p;
    juce::int64 minutes = 0, seconds = 0, fraction = 0;
    const auto minuteDigits = readDigits (p, end, minutes);

    if (minuteDigits < 1 || minuteDigits > 3 || p >= end || *p != ':')
        return {};

    ++p;
    const auto secondDigits = readDigits (p, end, seconds);

    if (secondDigits < 1 || secondDigits > 2 || p >= end)
        return {};

    Stamp stamp;
    int fractionDigits = 0;

    if (*p == '.' || *p == ':')
    {
        const auto separator = *p++;
        fractionDigits = readDigits (p, end, fraction);

        // After a colon only two digits pass: [01:02:50] is read, [01:02:5] is refused.
        if (fractionDigits < 1 || fractionDigits > 3 || (separator == ':' && fractionDigits != 2))
            return {};

        if (separator == ':')
            stamp.forms |= LrcConversion::colonBeforeHundredths;
    }

    if (p >= end || *p != close)
        return {};

    // Set only once the whole stamp has matched, so a refused one leaves the caller's pointer
    // untouched.
    after = p + 1;

    if (minuteDigits != 2)
        stamp.forms |= minuteDigits == 1 ? LrcConversion::oneDigitMinutes : LrcConversion::threeDigitMinutes;

    if (secondDigits == 1)
        stamp.forms |= LrcConversion::oneDigitSeconds;

    // Both tables are indexed by the number of fraction digits, 0 to 3 by the checks above.
    // [1:02.5] has one: 62 * 1000 + 5 * 100 = 62500 ms, marked oneDigitMinutes and tenths.
    const unsigned fractionForms[] = { LrcConversion::withoutHundredths, LrcConversion::tenths, 0, LrcConversion::milliseconds };
    stamp.forms |= fractionForms[fractionDigits];

    const juce::int64 millisecondsPerUnit[] = { 0, 100, 10, 1 };
    stamp.milliseconds = (minutes * 60 + seconds) * 1000 + fraction * millisecondsPerUnit[fractionDigits];
    return stamp;
}

std::optional<LrcStampForms::Stamp> LrcStampForms::readEither (const char* p, const char* end, const char*& after) noexcept
{
    if (p < end && *p == '<')
        return read (p, end, '<', '>', after);

    return read (p, end, '[', ']', after);
}
