#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    Which legacy encoding the bytes of a lyric file were written in.

    uchardet names one, which is a witness but not the judge: it takes short texts for the
    wrong script, and tells Latin code pages apart poorly (Windows-1252 with curly apostrophes
    reads to it as Mac Central European). So the bytes are read in its encoding and in the
    encodings lyric files are commonly in, and each reading is weighed by how it reads as
    lyrics (LyricPlausibility), and, in the encodings of many characters, by how much of it
    comes from the rarely used parts of the encoding (the symbol rows, the extensions): the
    reading with the fewest oddities wins. When readings are even, uchardet's stands first
    where it reads as a script other than Latin, which it tells well, and otherwise the more
    common encoding of lyric files does.
*/
struct EncodingGuess
{
    /** An encoding the bytes decode in, and the oddities of that reading. */
    struct Candidate
    {
        juce::String encoding;
        int oddities = 0;
    };

    /** The encodings the bytes decode in, the likeliest first. `detected` is uchardet's guess,
        or empty. The readings are weighed on the bytes' first lines, up to a few tens of
        kilobytes, which tell as well as all of them. */
    static std::vector<Candidate> rank (const void* data, size_t size, const juce::String& detected);

    /** The encodings lyric files are commonly in, besides UTF-8 and UTF-16, the commonest first,
        as iconv names them. */
    static const juce::StringArray& common();
};
