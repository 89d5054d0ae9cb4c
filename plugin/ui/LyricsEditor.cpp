#include "LyricsEditor.h"

void LyricsEditor::replaceAsOneEdit (juce::Range<int> range, const juce::String& text, int caretAfter)
{
    newTransaction();
    setHighlightedRegion (range);
    insertTextAtCaret (text);
    setCaretPosition (caretAfter);
    newTransaction();
}
