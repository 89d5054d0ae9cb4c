/*
 * Splits the text into lines, replaces or adds one tag line, and joins them again.
 */
#include "SongInfoTags.h"

#include "LyricParser.h"

juce::String SongInfoTags::withTagLine (const juce::String& text, const juce::String& tag, const juce::String& value)
{
    // JUCE's splitting ends lines where LrcLines does.
    juce::StringArray lines;
    lines.addLines (text);

    const auto newLine = "[" + tag + ":" + value + "]";
    const auto key = tag.toLowerCase();

    // Searched from the end, because in the parser a later tag overwrites an earlier one with the
    // same key.
    for (int i = lines.size(); --i >= 0;)
    {
        if (LyricParser::songInfoKeyOf (lines[i]) == key)
        {
            lines.set (i, newLine);
            return lines.joinIntoString ("\n");
        }
    }

    lines.insert (0, newLine);
    return lines.joinIntoString ("\n");
}
