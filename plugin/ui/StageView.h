#pragma once

#include "SettingsStore.h"
#include "TextLine.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/**
    What the stage window shows: the line being sung as large as the window allows while it
    still wraps whole, in any script, the next line beneath it in proportion, and before a line
    that follows a gap a count-in of dots between them (CountIn).

    It reads nothing itself: its window hands it the settings and the play-head time. Text is laid
    out again only when a line, the typeface or the size changes, and the view is repainted only
    when what it shows changes, so a tick that changes nothing costs no layout and no painting.
*/
class StageView : public juce::Component
{
public:
    StageView();
    ~StageView() override;

    /** Shows the lyrics of `settings` at `time`; without a time, the song's first line. */
    void show (const SettingsStore::Snapshot& settings, std::optional<double> time);

    void paint (juce::Graphics& g) override;
    void resized() override;

    const juce::String& getCurrentLine() const noexcept { return currentText; }
    const juce::String& getNextLine() const noexcept { return nextText; }

    /** The heights of the fonts the lines are drawn in, as last fitted. */
    float getCurrentLineHeight() const noexcept { return currentHeight; }
    float getNextLineHeight() const noexcept { return nextHeight; }

    /** How many dots of a count-in show: 0 to 3. */
    int getCountInDots() const noexcept { return dots; }

    /** How many times the lines have been laid out, and a repaint asked for: a check that a
        tick did neither. */
    int countLayouts() const noexcept { return layouts; }
    int countRepaintsAsked() const noexcept { return repaintsAsked; }

    /** The largest height of `font`'s typeface at which `text` fits `area`: every row shown and
        no word broken inside, at most `largest`. */
    static float fittingHeight (const juce::String& text, const juce::Font& font, juce::Rectangle<int> area, float largest);

private:
    void layOut();

    TextLine currentLine, nextLine;
    juce::String currentText, nextText, family;
    juce::Colour colour, background;
    float currentHeight = 0.0f, nextHeight = 0.0f;
    juce::Rectangle<int> currentArea, nextArea, dotsArea;
    int dots = 0;
    int layouts = 0, repaintsAsked = 0;
    bool laidOut = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StageView)
};
