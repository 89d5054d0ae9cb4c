#pragma once

#include <juce_core/juce_core.h>

/**
    Stamps the line under a caret with a time stamp, as "Insert Time" does: the stamp goes to
    the start of the line, replacing a stamp already there.

    Lines are the parser's (LrcLines): a line feed, a CR LF pair or a lone carriage return ends
    one. The line opened below is begun with a line feed. Positions count characters.
*/
struct LineStamper
{
    struct Result
    {
        juce::String text;

        /** Just after the stamp, or at the start of the opened line. */
        int caret = 0;
    };

    /** `text` with the line at `caret` stamped with `stamp`; with `openNewLine`, a fresh line is
        opened below it for the next one. */
    static Result stamp (const juce::String& text, int caret, const juce::String& stamp, bool openNewLine);
};
