#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** A line's stamp moved by ear: later or earlier by a few hundredths, as Alt and the arrow keys
    move it. */
struct StampNudge
{
    /** `text` with the [mm:ss.xx] stamp of the line at `caret` moved by `milliseconds`, kept
        between 0 and the latest stamp written (LrcTimeStamp::latestHundredths); nothing when
        that line has no stamp in the parser's form. The stamp keeps its length, so positions
        in the text stay where they were. */
    static std::optional<juce::String> nudge (const juce::String& text, int caret, int milliseconds);
};
