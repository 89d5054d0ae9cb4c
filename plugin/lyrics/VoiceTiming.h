#pragma once

#include "SungPhrase.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/**
    Lyric timing from the phrases a singer sang: a press of "Insert Time" moved to the start of
    the phrase it belongs to, and a take's untimed lines stamped at the phrases that begin them.
*/
struct VoiceTiming
{
    /** How far a press may be from the start of its phrase: presses come late far more often
        than early. */
    static constexpr double lookBack = 0.6, lookAhead = 0.15;

    /** Pauses within this share of each other are about as long. */
    static constexpr double evenPauses = 0.2;

    /** The start of the phrase a press at `pressed` (the play-head time) belongs to: of the
        phrases that start in the window around it, the one after the longest pause (a line
        begins after a longer pause than a word within it), of those about as long the nearest,
        measured against the window's reach on its side; nothing when none starts there. */
    static std::optional<double> snap (const std::vector<SungPhrase>& phrases, double pressed);

    /** Whether the text has a lyric line without a stamp. */
    static bool hasUntimedLines (const juce::String& text);

    /** What "Time Lines to Voice" did: the text with its new stamps, how many lines it stamped
        and how many phrases it was given. */
    struct Timing
    {
        juce::String text;
        int linesStamped = 0, phrasesHeard = 0;
    };

    /** The text with its untimed lyric lines stamped, in order, at the starts of the phrases
        sung between the stamped lines around them, which stay as they are. A line begins at a
        phrase start, or inside a phrase at a syllable where the phrases are fewer than the
        lines; which phrase starts begin lines is told by the lines' lengths (syllables, or
        characters in scripts written without spaces) against the phrases' durations, so that a
        breath in the middle of a line begins none. Tags, empty lines and timed lines are left
        as they are; lines the phrases cannot place stay untimed. */
    static Timing timeLines (const juce::String& text, const std::vector<SungPhrase>& phrases);

    /** How long a line is to sing: its syllables (vowel groups) in scripts written with
        vowels, its characters in the others. */
    static double lengthToSing (const juce::String& words);
};
