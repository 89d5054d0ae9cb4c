#pragma once

#include "LrcStampForms.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

/**
    What a line of other LRC tools' timing holds, read from its UTF-8 bytes: the run of stamps it
    starts with, the stamps among its words, its words without their word stamps, and an
    [offset:] tag. What the conversion writes of it is LrcConversion's.
*/
struct LrcStampRuns
{
    static bool isBlank (char c) noexcept { return c == ' ' || c == '\t'; }

    /** Reads the stamps that start at `begin`, blanks between them allowed, calling `onStamp` for
        each; where the text after them begins (`begin` itself when none starts there). */
    template <typename OnStamp>
    static const char* readRun (const char* begin, const char* end, OnStamp&& onStamp)
    {
        auto* textBegin = begin;

        for (auto first = true;; first = false)
        {
            const auto* p = textBegin;

            while (! first && p < end && isBlank (*p))
                ++p;

            const char* after = nullptr;
            const auto stamp = LrcStampForms::read (p, end, '[', ']', after);

            if (! stamp.has_value())
                return textBegin;

            onStamp (*stamp);
            textBegin = after;
        }
    }

    /** Whether a line or word stamp starts anywhere in the words. */
    static bool hasStampAmongWords (const char* begin, const char* end) noexcept;

    /** The words without their word stamps (<mm:ss.xx>). */
    static std::string withoutWordStamps (const char* begin, const char* end);

    /** The milliseconds an [offset:] tag asks for, if the trimmed line is one. */
    static std::optional<juce::int64> readOffset (const char* begin, const char* end) noexcept;
};
