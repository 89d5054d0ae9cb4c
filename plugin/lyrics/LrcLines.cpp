/*
 * Finds line bounds in two units: lineAt counts characters of a string, while afterBreak and trim
 * move UTF-8 byte pointers and copy nothing.
 */
#include "LrcLines.h"

juce::Range<int> LrcLines::lineAt (const juce::String& text, int position)
{
    position = juce::jlimit (0, text.length(), position);

    // Without this step back, the middle of a CR LF pair would give an empty line: in "ab\r\n",
    // position 3 becomes 2 and yields 0 to 2.
    if (position > 0 && text[position - 1] == '\r' && text[position] == '\n')
        --position;

    int start = position;

    while (start > 0 && ! isBreak (text[start - 1]))
        --start;

    int end = position;

    while (end < text.length() && ! isBreak (text[end]))
        ++end;

    return { start, end };
}

const char* LrcLines::afterBreak (const char* p, const char* end) noexcept
{
    // forEachLine arrives here with p at the end when the last line has no break.
    if (p >= end)
        return end;

    return p + ((*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1);
}

std::pair<const char*, const char*> LrcLines::trim (const char* begin, const char* end) noexcept
{
    juce::CharPointer_UTF8 first (begin), last (end);

    while (first.getAddress() < last.getAddress() && juce::CharacterFunctions::isWhitespace (*first))
        ++first;

    while (last.getAddress() > first.getAddress() && juce::CharacterFunctions::isWhitespace (*(last - 1)))
        --last;

    return { first.getAddress(), last.getAddress() };
}
