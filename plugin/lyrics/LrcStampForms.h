#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/**
    The time stamps other LRC tools write, in any of their forms: one to three digits of
    minutes, one or two of seconds, and nothing after them, or a point and one to three digits,
    or a colon and two digits; in square brackets for a line, in angle brackets for a word.
    Read from UTF-8 bytes; every character of a stamp is ASCII.
*/
struct LrcStampForms
{
    /** A stamp read: the time it says, and the forms it is in (LrcConversion::Form bits; none
        for the parser's own [mm:ss.xx]). */
    struct Stamp
    {
        juce::int64 milliseconds = 0;
        unsigned forms = 0;
    };

    /** The most bytes a stamp takes: "[999:99.999]". */
    static constexpr int longest = 12;

    /** The stamp that starts at `p` with `open` and ends with `close`; `after` is set past it. */
    static std::optional<Stamp> read (const char* p, const char* end, char open, char close, const char*& after) noexcept;

    /** A line stamp ([...]) or a word stamp (<...>) that starts at `p`. */
    static std::optional<Stamp> readEither (const char* p, const char* end, const char*& after) noexcept;
};
