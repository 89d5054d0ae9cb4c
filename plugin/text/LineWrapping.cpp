#include "LineWrapping.h"

namespace
{
const juce::String ellipsis ("...");

bool fits (const juce::Font& font, const juce::String& row, float width)
{
    return font.getStringWidthFloat (row.trimEnd()) <= width;
}

/** The longest start of `word` that fits, a character at least. */
int fittingLength (const juce::Font& font, const juce::String& word, float width)
{
    int length = 1;

    while (length < word.length() && fits (font, word.substring (0, length + 1), width))
        ++length;

    return length;
}
} // namespace

juce::StringArray LineWrapping::rowsOf (const juce::String& text, const juce::Font& font, float width, int maximumRows)
{
    juce::StringArray rows;
    const auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return rows;

    maximumRows = juce::jmax (1, maximumRows);

    // Words with the blanks that follow them, so that a row keeps the text's own spacing.
    juce::StringArray words;

    for (auto t = trimmed.getCharPointer(); ! t.isEmpty();)
    {
        auto end = t;

        while (! end.isEmpty() && ! end.isWhitespace())
            ++end;

        while (! end.isEmpty() && end.isWhitespace())
            ++end;

        words.add (juce::String (t, end));
        t = end;
    }

    juce::String row;

    for (auto word : words)
    {
        if (row.isNotEmpty() && fits (font, row + word, width))
        {
            row += word;
            continue;
        }

        if (row.isNotEmpty())
            rows.add (row.trimEnd());

        while (! fits (font, word, width))
        {
            const auto length = fittingLength (font, word, width);
            rows.add (word.substring (0, length));
            word = word.substring (length);
        }

        row = word;
    }

    if (row.trim().isNotEmpty())
        rows.add (row.trimEnd());

    if (rows.size() <= maximumRows)
        return rows;

    // The last row that shows takes the start of what follows it, cut where "..." still fits.
    auto last = rows[maximumRows - 1] + " " + rows[maximumRows];
    rows.removeRange (maximumRows - 1, rows.size());

    while (last.isNotEmpty() && ! fits (font, last + ellipsis, width))
        last = last.dropLastCharacters (1);

    rows.add (last.trimEnd() + ellipsis);
    return rows;
}
