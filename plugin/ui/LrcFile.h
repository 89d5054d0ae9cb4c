#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Reading and writing lyric text as .lrc files. */
struct LrcFile
{
    /** The text of a file, or nothing when it cannot be opened for reading. */
    static std::optional<juce::String> read (const juce::File& file);

    /** Decodes a whole stream: UTF-16 with a byte-order mark in either order, UTF-8 with or
        without one, and anything that is not valid UTF-8 as Windows-1252. Line breaks are kept. */
    static juce::String read (juce::InputStream& in);

    /** The file the text is written to: `file` with its extension made .lrc (in any case). */
    static juce::File withLrcExtension (const juce::File& file);

    /** Writes UTF-8 without a byte-order mark, with each line feed as CR LF; an existing file is
        replaced only once the new one is complete. False when writing failed. */
    static bool write (const juce::File& file, const juce::String& text);
};
