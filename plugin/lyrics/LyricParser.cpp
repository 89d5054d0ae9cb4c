/*
 * Turns lyric text into song information and timed lines in one pass, then sorts the lines by
 * time. Each trimmed line is tried as a tag first and as a stamped line second; any other leaves
 * the result as it was. The key lookup uses the same tag reader as the parse, so the two agree on
 * what a tag is.
 */
#include "LyricParser.h"

#include "LrcLines.h"
#include "LrcTimeStamp.h"

#include <algorithm>
#include <cstring>
#include <optional>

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

    // A longer key has characters left here and fails, as "tit" does for "ti".
    return key.getAddress() == keyEnd.getAddress();
}

// A tag's key is an index into this array, and readLine's fields must keep the same order.
const char* const songInfoKeys[] = { "ti", "ar", "al" };

struct Tag
{
    int key = 0;
    // The value's bounds point into the text being read, so they hold only as long as it does.
    const char* valueBegin = nullptr;
    const char* valueEnd = nullptr;
};

/** A trimmed line read as a song-information tag, if it is one. */
std::optional<Tag> readTag (const char* begin, const char* end)
{
    if (end - begin < 2 || *begin != '[' || end[-1] != ']')
        return {};

    const auto* innerEnd = end - 1;
    // The first colon ends the key, so later ones stay in the value: "[ti:A: B]" gives "A: B".
    const auto* colon = std::find (begin + 1, innerEnd, ':');

    if (colon == innerEnd)
        return {};

    Utf8 key (begin + 1), keyEnd (colon);

    while (key.getAddress() < keyEnd.getAddress() && isWhitespace (*key))
        ++key;

    while (keyEnd.getAddress() > key.getAddress() && isWhitespace (*(keyEnd - 1)))
        --keyEnd;

    for (int i = 0; i < 3; ++i)
        if (keyIs (key, keyEnd, songInfoKeys[i]))
            return Tag { i, colon + 1, innerEnd };

    return {};
}

void readLine (const char* lineBegin, const char* lineEnd, ParsedLyrics& result)
{
    const auto [begin, end] = LrcLines::trim (lineBegin, lineEnd);

    if (begin == end)
        return;

    if (const auto tag = readTag (begin, end))
    {
        // A repeated tag overwrites the earlier value, even with an empty one.
        juce::String* fields[] = { &result.title, &result.artist, &result.album };
        *fields[tag->key] = juce::String (Utf8 (tag->valueBegin), Utf8 (tag->valueEnd));
        return;
    }

    if (! LrcTimeStamp::startsText (begin, (size_t) (end - begin)))
        return;

    // Only the first stamp is read: "[00:10.00][00:20.00]Hi" makes one line at 10 s with the text
    // "[00:20.00]Hi".
    result.lines.push_back ({ LrcTimeStamp::secondsAt (begin), juce::String (Utf8 (begin + LrcTimeStamp::length), Utf8 (end)) });
}
} // namespace

ParsedLyrics LyricParser::parse (const juce::String& text)
{
    ParsedLyrics result;

    LrcLines::forEachLine (text, [&result] (const char* begin, const char* end) { readLine (begin, end, result); });

    std::sort (result.lines.begin(), result.lines.end(),
               [] (const LyricLine& a, const LyricLine& b) { return a.time < b.time; });

    return result;
}

juce::String LyricParser::songInfoKeyOf (const juce::String& line)
{
    const auto* bytes = line.toRawUTF8();
    const auto [begin, end] = LrcLines::trim (bytes, bytes + std::strlen (bytes));

    // The key comes from the array, so "[TI:x]" also gives "ti".
    if (const auto tag = readTag (begin, end))
        return songInfoKeys[tag->key];

    return {};
}
