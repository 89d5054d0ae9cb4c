#include "LrcStampRuns.h"

bool LrcStampRuns::hasStampAmongWords (const char* begin, const char* end) noexcept
{
    for (auto* p = begin; p < end; ++p)
        if (const char* after = nullptr; (*p == '<' || *p == '[') && LrcStampForms::readEither (p, end, after).has_value())
            return true;

    return false;
}

// Removing a word stamp may join the characters around it into another, which goes too: a stamp
// ends with '>', so after each '>' kept the end of what is kept is looked at, no further back
// than a stamp is long, which keeps it linear. Only ASCII is removed, so the UTF-8 stays whole.
std::string LrcStampRuns::withoutWordStamps (const char* begin, const char* end)
{
    std::string kept;
    kept.reserve ((size_t) (end - begin));

    for (auto* p = begin; p < end; ++p)
    {
        kept += *p;

        if (*p != '>')
            continue;

        const auto size = kept.size();
        const auto earliest = size > (size_t) LrcStampForms::longest ? size - (size_t) LrcStampForms::longest : 0;

        for (auto open = size - 1; open-- > earliest;)
        {
            const char* after = nullptr;

            if (kept[open] == '<' && LrcStampForms::read (kept.data() + open, kept.data() + size, '<', '>', after).has_value()
                && after == kept.data() + size)
            {
                kept.resize (open);
                break;
            }
        }
    }

    return kept;
}

std::optional<juce::int64> LrcStampRuns::readOffset (const char* begin, const char* end) noexcept
{
    if (end - begin < 2 || *begin != '[' || end[-1] != ']')
        return {};

    const auto* p = begin + 1;
    const auto* const close = end - 1;

    while (p < close && isBlank (*p))
        ++p;

    for (const auto* key = "offset"; *key != 0; ++key, ++p)
        if (p >= close || juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) *p) != (juce::juce_wchar) *key)
            return {};

    while (p < close && isBlank (*p))
        ++p;

    if (p >= close || *p++ != ':')
        return {};

    while (p < close && isBlank (*p))
        ++p;

    const auto negative = p < close && *p == '-';

    if (p < close && (*p == '-' || *p == '+'))
        ++p;

    juce::int64 value = 0;
    int digits = 0;

    // Digits past the seventh make no offset; they are counted, not added.
    for (; p < close && *p >= '0' && *p <= '9'; ++p, ++digits)
        if (digits < 7)
            value = value * 10 + (*p - '0');

    while (p < close && isBlank (*p))
        ++p;

    if (digits == 0 || digits > 7 || p != close)
        return {};

    return negative ? -value : value;
}
