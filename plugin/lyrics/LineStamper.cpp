#include "LineStamper.h"

#include "LrcTimeStamp.h"

LineStamper::Result LineStamper::stamp (const juce::String& text, int caret, const juce::String& stamp, bool openNewLine)
{
    caret = juce::jlimit (0, text.length(), caret);

    int start = caret;
    while (start > 0 && text[start - 1] != '\n')
        --start;

    int end = caret;
    while (end < text.length() && text[end] != '\n')
        ++end;

    const auto line = text.substring (start, end);
    auto newLine = stamp + (LrcTimeStamp::startsText (line) ? line.substring (LrcTimeStamp::length) : line);
    auto advance = stamp.length();

    if (openNewLine)
    {
        newLine += "\n";
        advance = newLine.length();
    }

    return { text.substring (0, start) + newLine + text.substring (end), start + advance };
}
