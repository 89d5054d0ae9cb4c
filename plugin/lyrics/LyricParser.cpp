#include "LyricParser.h"

#include "LrcTimeStamp.h"

#include <algorithm>
#include <cstring>

namespace
{
using Utf8 = juce::CharPointer_UTF8;

bool isWhitespace (juce::juce_wchar c) noexcept
{
    return juce::CharacterFunctions::isWhitespace (c);
}

/** A trimmed key of exactly two characters that lower-cases to `expected`. */
bool keyIs (Utf8 key, Utf8 keyEnd, const char* expected) noexcept
{
    for (int i = 0; i < 2; ++i)
    {
        if (key.getAddress() >= keyEnd.getAddress())
            return false;

        if (juce::CharacterFunctions::toLowerCase (key.getAndAdvance()) != (juce::juce_wchar) expected[i])
            return false;
    }

    return key.getAddress() == keyEnd.getAddress();
}

/** Handles a song-information tag; returns false when the line is not one. */
bool readTag (const char* begin, const char* end, ParsedLyrics& result)
{
    if (end - begin < 2 || *begin != '[' || end[-1] != ']')
        return false;

    const auto* innerEnd = end - 1;
    const auto* colon = std::find (begin + 1, innerEnd, ':');

    if (colon == innerEnd)
        return false;

    Utf8 key (begin + 1), keyEnd (colon);

    while (key.getAddress() < keyEnd.getAddress() && isWhitespace (*key))
        ++key;

    while (keyEnd.getAddress() > key.getAddress() && isWhitespace (*(keyEnd - 1)))
        --keyEnd;

    juce::String* field = nullptr;

    if (keyIs (key, keyEnd, "ti"))
        field = &result.title;
    else if (keyIs (key, keyEnd, "ar"))
        field = &result.artist;
    else if (keyIs (key, keyEnd, "al"))
        field = &result.album;
    else
        return false;

    *field = juce::String (Utf8 (colon + 1), Utf8 (innerEnd));
    return true;
}

void readLine (const char* begin, const char* end, ParsedLyrics& result)
{
    Utf8 first (begin), last (end);

    while (first.getAddress() < last.getAddress() && isWhitespace (*first))
        ++first;

    while (last.getAddress() > first.getAddress() && isWhitespace (*(last - 1)))
        --last;

    begin = first.getAddress();
    end = last.getAddress();

    if (begin == end || readTag (begin, end, result))
        return;

    if (! LrcTimeStamp::startsText (begin, (size_t) (end - begin)))
        return;

    result.lines.push_back ({ LrcTimeStamp::secondsAt (begin), juce::String (Utf8 (begin + LrcTimeStamp::length), Utf8 (end)) });
}
} // namespace

ParsedLyrics LyricParser::parse (const juce::String& text)
{
    ParsedLyrics result;

    // Line breaks are ASCII, so the UTF-8 bytes can be split without decoding: LF, CR LF and a
    // lone CR all end a line.
    // The length is taken from the bytes themselves: a string made from non-canonical UTF-8 (an
    // overlong sequence, say) holds more bytes than re-encoding its characters would need.
    const auto* p = text.toRawUTF8();
    const auto* const textEnd = p + std::strlen (p);

    while (p < textEnd)
    {
        const auto* lineEnd = p;

        while (lineEnd < textEnd && *lineEnd != '\n' && *lineEnd != '\r')
            ++lineEnd;

        readLine (p, lineEnd, result);

        p = lineEnd;

        if (p < textEnd)
            p += (*p == '\r' && p + 1 < textEnd && p[1] == '\n') ? 2 : 1;
    }

    std::sort (result.lines.begin(), result.lines.end(),
               [] (const LyricLine& a, const LyricLine& b) { return a.time < b.time; });

    return result;
}
