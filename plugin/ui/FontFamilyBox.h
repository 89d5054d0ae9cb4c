#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

/**
    The font list: every family JUCE can open, and, once the list is first opened or stepped
    through, every family fontconfig knows (font collections, where most Chinese, Japanese and
    Korean fonts are, which JUCE's own scan skips).

    fontconfig's list waits for the user, as loading its configuration would cost every window
    that is only looked at.
*/
class FontFamilyBox : public juce::ComboBox
{
public:
    /** Shows the family as the box's text, listed and selected even if no installed font has it. */
    void showFamily (const juce::String& family);

    void showPopup() override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    void listSystemFamilies();
    void fillItems();

    std::set<juce::String> installed;
    juce::String listedExtra;
    bool filled = false;
    bool systemFamiliesListed = false;
};
