/*
 * Rebuilds the whole text around the one line LrcLines finds, and works out where the caret lands.
 */
#include "LineStamper.h"

#include "LrcLines.h"
#include "LrcTimeStamp.h"

LineStamper::Result LineStamper::stamp (const juce::String& text, int caret, const juce::String& stamp, bool openNewLine)
{
    const auto lineRange = LrcLines::lineAt (text, caret);
    const auto start = lineRange.getStart(), end = lineRange.getEnd();

    const auto line = text.substring (start, end);
    auto newLine = stamp + (LrcTimeStamp::startsText (line) ? line.substring (LrcTimeStamp::length) : line);
    auto advance = stamp.length();

    if (openNewLine)
    {
        // Counted in the advance, so the caret lands past it; a break already after the line then
        // ends the opened one.
        newLine += "\n";
        advance = newLine.length();
    }

    return { text.substring (0, start) + newLine + text.substring (end), start + advance };
}
