#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** What a text typed or picked in the font size box asks for. */
struct FontSizeEntry
{
    static constexpr int smallest = 6;
    static constexpr int largest = 200;

    /** The leading whole number of `text` (blanks and one sign allowed before it), kept between
        the smallest and the largest size; nothing when it is not a positive number. */
    static std::optional<int> read (const juce::String& text);

    /** The font height the lyric editor uses for a stored size: the size itself; the size of a
        new instance for a NaN, and the smallest size for zero or below, which a restored state
        may hold and JUCE's fonts cannot draw. */
    static float usableHeight (float storedSize) noexcept;

    /** What the size box shows for a stored size: the height in use, truncated towards zero,
        limited to what an int can hold. */
    static juce::String shownFor (float storedSize);

    /** The size a new instance starts with. */
    static constexpr float defaultSize = 16.0f;
};
