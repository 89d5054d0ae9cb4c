#include "FontSizeEntry.h"

std::optional<int> FontSizeEntry::read (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const auto negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    // Saturates rather than wraps, so a long run of digits is a large size, not a random one.
    juce::int64 value = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
        value = juce::jmin ((juce::int64) std::numeric_limits<int>::max(), value * 10 + (*p - '0'));

    if (negative || value <= 0)
        return {};

    return juce::jlimit (smallest, largest, (int) value);
}

float FontSizeEntry::usableHeight (float storedSize) noexcept
{
    if (std::isnan (storedSize))
        return defaultSize;

    // JUCE draws a height of zero or below at its 0.1-pixel minimum, where the lyrics vanish.
    return storedSize > 0.0f ? storedSize : (float) smallest;
}

juce::String FontSizeEntry::shownFor (float storedSize)
{
    // Limited first: converting a float that no int can hold is undefined.
    const auto limited = juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(),
                                       (double) usableHeight (storedSize));
    return juce::String ((int) limited);
}
