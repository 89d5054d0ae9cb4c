#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Reading and writing lyric text as .lrc files. */
struct LrcFile
{
    /** The largest file taken for lyrics, in bytes. A song's LRC is a few kilobytes; this is
        thousands of lines, which load, show and take a keystroke on the host's GUI thread
        without holding it up, where a file chosen by mistake that was larger would. */
    static constexpr juce::int64 largestSize = 256 * 1024;

    /** The longest word taken, in characters, between blanks or line breaks, time stamps not
        counted (with them, no longer than with a stamp before each character). Words of lyrics,
        and lines in scripts written without blanks, are far shorter; a text editor lays out a
        longer one a character at a time, in a time that grows with its square. */
    static constexpr int longestWord = 100;

    /** Why a file gave no text. */
    enum class Failure
    {
        none,
        cannotOpen,
        notText,
        tooLarge,
        wordTooLong,
        unknownEncoding,
        notInEncoding
    };

    /** A file's text, or why there is none. */
    struct Reading
    {
        std::optional<juce::String> text;
        Failure failure = Failure::none;

        /** The legacy encoding the text was read in, or the one tried when it could not be;
            empty for UTF-8 and UTF-16. */
        juce::String encoding;

        /** The file's bytes, when its text was read in a legacy encoding: the singer may read
            them in another (readAs). */
        juce::MemoryBlock bytes;
    };

    /** Reads a file; one larger than largestSize is refused before it is read, one with a word
        longer than longestWord once it is. */
    static Reading read (const juce::File& file);

    /** Decodes a whole stream: UTF-16 with a byte-order mark in either order, or without one when
        its zero bytes fall as UTF-16 puts them; UTF-8 with or without a mark; and anything else
        without zero bytes in the legacy encoding it is detected to be in (LegacyEncoding). A
        surrogate pair is one character; in marked UTF-16 a lone surrogate or a character 0
        becomes U+FFFD. Line breaks are kept. No text when the stream holds zero bytes that fit
        no UTF-16 reading (it is not text), more than largestSize bytes, or bytes in no encoding
        that could be told or that they decode in. */
    static Reading read (juce::InputStream& in);

    /** Bytes read in a named encoding, as read() reads a file: no text when they do not decode
        in it, or hold a word longer than longestWord. */
    static Reading readAs (const juce::MemoryBlock& bytes, const juce::String& encoding);

    /** The file the text is written to: `file` with its extension made .lrc (in any case). */
    static juce::File withLrcExtension (const juce::File& file);

    /** Writes UTF-8 without a byte-order mark, with each line feed as CR LF and any UTF-16
        surrogates resolved (Surrogates::resolved). The text goes to a
        new file beside the old one, which replaces the old one only once it is written, flushed
        and checked, and takes its permissions and, where the process may, its owner. A symbolic
        link is followed and stays; a file without write permission for anyone is left alone.
        False, with any old file as it was, when a step fails. */
    static bool write (const juce::File& file, const juce::String& text);
};
