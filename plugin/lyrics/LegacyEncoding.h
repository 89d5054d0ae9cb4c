#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/**
    Text in the encodings lyric files were written in before UTF-8: GB18030 and GBK, Big5,
    Shift_JIS, EUC-KR, the Windows code pages and the like.

    uchardet gives a first guess of which encoding the bytes are in, EncodingGuess weighs it
    against the other likely ones, and iconv decodes them. uchardet is loaded for the one file
    and closed again, so that a module that never reads such a file never maps it, and nothing
    of it stays in the host once the plug-in is unloaded.
*/
struct LegacyEncoding
{
    /** What decoding gave. */
    struct Decoding
    {
        /** The text; nothing when the encoding could not be told or the bytes are not text in it. */
        std::optional<juce::String> text;

        /** The encoding the bytes were decoded as, or tried in, named as uchardet and iconv name
            it; empty when it could not be told. */
        juce::String encoding;
    };

    /** Tells the encoding of bytes that are not UTF-8, and decodes them; the encoding is
        uchardet's guess when none decodes them, empty when it has none. */
    static Decoding decode (const void* data, size_t size);

    /** Decodes bytes in a named encoding; nothing when iconv does not know the encoding, when
        the bytes are not valid in it, or when they decode to the C1 control characters that text
        in a legacy encoding never holds and a wrong guess of it does. */
    static std::optional<juce::String> decodeAs (const juce::String& encoding, const void* data, size_t size);

    /** The name decodeAs() takes for UTF-8 with its other bytes in Windows-1252: a file put
        together from two sources, a line from a web page after lines a Windows editor saved. */
    static constexpr const char* utf8WithWindows1252 = "UTF-8+WINDOWS-1252";

    /** Whether the bytes hold a sequence of UTF-8 beyond ASCII. */
    static bool holdsUtf8 (const void* data, size_t size);
};
