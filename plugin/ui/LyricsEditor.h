#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The lyric text box: JUCE's text editor, whose edits the panel makes itself (a song field's
    tag rewritten, a conversion, a stamp nudged, lines timed) are each one step of its undo,
    whatever the singer typed just before.
*/
class LyricsEditor : public juce::TextEditor
{
public:
    /** Replaces `range` with `text` as an edit of its own in the undo history, leaving the caret
        at `caretAfter`. */
    void replaceAsOneEdit (juce::Range<int> range, const juce::String& text, int caretAfter);
};
