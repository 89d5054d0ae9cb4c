#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Reading and writing lyric text as .lrc files. */
struct LrcFile
{
    /** The text of a file, or nothing when it cannot be opened for reading or is not text. */
    static std::optional<juce::String> read (const juce::File& file);

    /** Decodes a whole stream: UTF-16 with a byte-order mark in either order, or without one when
        its zero bytes show the order; UTF-8 with or without a mark; and anything else without
        zero bytes that is not valid UTF-8 as Windows-1252. Line breaks are kept. Nothing when
        the stream holds zero bytes that fit no UTF-16 reading: it is not text. */
    static std::optional<juce::String> read (juce::InputStream& in);

    /** The file the text is written to: `file` with its extension made .lrc (in any case). */
    static juce::File withLrcExtension (const juce::File& file);

    /** Writes UTF-8 without a byte-order mark, with each line feed as CR LF. The text goes to a
        new file beside the old one, which replaces the old one only once it is written, flushed
        and checked. False, with any old file as it was, when a step fails. */
    static bool write (const juce::File& file, const juce::String& text);
};
