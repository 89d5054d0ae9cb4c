/*
 * Rewrites one line's stamp in place by converting it to hundredths, adding the shift and writing
 * it back at the same length.
 */
#include "StampNudge.h"

#include "LrcLines.h"
#include "LrcTimeStamp.h"

std::optional<juce::String> StampNudge::nudge (const juce::String& text, int caret, int milliseconds)
{
    const auto line = LrcLines::lineAt (text, caret);
    const auto content = text.substring (line.getStart(), line.getEnd());
    const auto indent = content.length() - content.trimStart().length();
    const auto stamped = content.substring (indent);

    if (! LrcTimeStamp::startsText (stamped))
        return {};

    // Rounding absorbs floating-point error in the product: 12.34 s moved by 50 ms is 1234 + 5 =
    // 1239.
    const auto hundredths = juce::roundToInt (LrcTimeStamp::secondsAt (stamped.toRawUTF8()) * 100.0) + milliseconds / 10;
    const auto moved = LrcTimeStamp::forHundredths (juce::jlimit (0, LrcTimeStamp::latestHundredths, hundredths));
    const auto at = line.getStart() + indent;
    return text.substring (0, at) + moved + text.substring (at + LrcTimeStamp::length);
}
