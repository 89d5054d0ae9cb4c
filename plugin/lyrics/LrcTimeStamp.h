#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/**
    The [mm:ss.xx] time stamp that starts a timed line: its exact shape, the time it stands
    for, and the stamp written for a play-head time. The parser reads stamps and "Insert Time"
    writes and replaces them, both by this one definition.
*/
struct LrcTimeStamp
{
    /** Characters in a stamp of two-digit minutes; all of them ASCII. */
    static constexpr int length = 10;

    /** Whether UTF-8 text starts with "[", two digits, ":", two digits, ".", two digits, "]".
        The digits are ASCII only, so byte positions are character positions. */
    static bool startsText (const char* utf8, size_t numBytes) noexcept;

    /** The same for a string. */
    static bool startsText (const juce::String& text);

    /** The seconds the stamp at the start of `utf8` stands for; only where startsText holds. */
    static double secondsAt (const char* utf8) noexcept;

    /** The latest time a stamp is written for, in hundredths of a second: 99:59.99. From 100
        minutes on a stamp would need three minute digits, which the parser does not read. */
    static constexpr int latestHundredths = 100 * 60 * 100 - 1;

    /** The stamp for a time; nothing for a time past latestHundredths (rounded to hundredths). */
    static std::optional<juce::String> forTime (double seconds);

    /** The stamp for a time in hundredths, from 0 to latestHundredths. */
    static juce::String forHundredths (int hundredths);
};
