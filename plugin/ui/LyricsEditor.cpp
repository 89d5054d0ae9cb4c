/*
 * Makes a programmed edit undo separately from typing, and offers Alt with an arrow key to onNudge
 * before JUCE's editor handles it.
 */
#include "LyricsEditor.h"

void LyricsEditor::replaceAsOneEdit (juce::Range<int> range, const juce::String& text, int caretAfter)
{
    // Closes the step holding earlier typing; the call at the end keeps later typing out of this
    // one.
    newTransaction();
    setHighlightedRegion (range);
    insertTextAtCaret (text);
    setCaretPosition (caretAfter);
    newTransaction();
}

bool LyricsEditor::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    const auto right = key.getKeyCode() == juce::KeyPress::rightKey, left = key.getKeyCode() == juce::KeyPress::leftKey;

    if (modifiers.isAltDown() && ! modifiers.isCtrlDown() && ! modifiers.isCommandDown() && (right || left) && onNudge != nullptr)
    {
        const auto step = modifiers.isShiftDown() ? 100 : 10;

        if (onNudge (right ? step : -step))
            return true;
    }

    return juce::TextEditor::keyPressed (key);
}
