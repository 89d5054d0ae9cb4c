#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The lyric text box: JUCE's text editor, whose edits the panel makes itself (a song field's
    tag rewritten, a conversion, a stamp nudged, lines timed) are each one step of its undo,
    whatever the singer typed just before, and where Alt and the arrow keys nudge the caret
    line's stamp.
*/
class LyricsEditor : public juce::TextEditor
{
public:
    /** Replaces `range` with `text` as an edit of its own in the undo history, leaving the caret
        at `caretAfter`. */
    void replaceAsOneEdit (juce::Range<int> range, const juce::String& text, int caretAfter);

    /** Alt+Right and Alt+Left ask `onNudge` to move the caret line's stamp 10 ms later or
        earlier, with Shift 100 ms; where it moves none (the line has no stamp), they move the
        caret by words, as the editor has them. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** Moves the caret line's stamp by the milliseconds given; false when it has none. */
    std::function<bool (int milliseconds)> onNudge;
};
