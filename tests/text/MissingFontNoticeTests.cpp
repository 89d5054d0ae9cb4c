// What a reader is told when their text holds characters no installed font can draw.

#include "MissingFontNotice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// U+0378 is not assigned: no font has it, on any machine.
const auto unassigned = juce::String::charToString ((juce::juce_wchar) 0x378);
} // namespace

// The second argument of describe is a predicate that says whether a character can be drawn.
// Passing a fake one makes the outcome independent of the fonts installed on the machine.
TEST (MissingFontNotice, NamesTheScriptThatLacksAFontAndItsPackage)
{
    struct Case
    {
        const char* name;
        juce::String text;
        std::vector<juce::juce_wchar> drawn;
        const char* notice;
    };

    const auto japanese = juce::String::fromUTF8 ("[00:01.00]\xe3\x81\x8b\xe3\x81\x9c");
    // Four characters but three distinct ones, as U+0E2A comes first and last. The "Thai with a
    // font" case therefore covers the text with three entries.
    const auto thai = juce::String::fromUTF8 ("[00:01.00]\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa");
    const auto hindi = juce::String::fromUTF8 ("[00:01.00]\xe0\xa4\xa8\xe0\xa4\xae");
    // This is U+6708, a character that Japanese writing uses too. With no kana beside it, it
    // counts as Chinese characters.
    const auto chinese = juce::String::fromUTF8 ("[00:01.00]\xe6\x9c\x88");

    // The Latin case draws nothing yet expects no notice, so the letters and the time stamp are
    // not reported even when the predicate refuses them.
    const Case cases[] = {
        { "Latin alone", "[00:01.00]Count us in", {}, "" },
        { "Japanese without a font", japanese, {}, "No installed font has Japanese: install fonts-noto-cjk" },
        { "Chinese characters without a font", chinese, {}, "No installed font has Chinese characters: install fonts-noto-cjk" },
        { "Thai without a font", thai, {}, "No installed font has Thai: install fonts-noto-core" },
        { "Hindi without a font", hindi, {}, "No installed font has Devanagari (Hindi): install fonts-noto-core" },
        { "Thai with a font", thai, { 0xe2a, 0xe27, 0xe31 }, "" },
        { "a character no script has", "x" + unassigned, {}, "No installed font has U+0378" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto drawn = [&c] (juce::juce_wchar ch) { return std::find (c.drawn.begin(), c.drawn.end(), ch) != c.drawn.end(); };
        EXPECT_EQ (MissingFontNotice::describe (c.text, drawn), c.notice);
    }
}
