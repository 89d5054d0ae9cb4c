#include "SongInfoTags.h"

juce::String SongInfoTags::withTagLine (const juce::String& text, const juce::String& tag, const juce::String& value)
{
    juce::StringArray lines;
    lines.addLines (text);

    const auto prefix = "[" + tag + ":";
    const auto newLine = prefix + value + "]";
    bool replaced = false;

    for (auto& line : lines)
    {
        if (line.trim().startsWithIgnoreCase (prefix))
        {
            line = newLine;
            replaced = true;
            break;
        }
    }

    if (! replaced)
        lines.insert (0, newLine);

    return lines.joinIntoString ("\n");
}
