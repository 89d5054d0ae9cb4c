#include "LineWrapping.h"

#include "TextLibraries.h"

#include "PangoText.h"

#include <pango/pango.h>

const juce::String LineWrapping::ellipsis = juce::String::charToString (0x2026);

namespace
{
bool fits (const juce::Font& font, const juce::String& row, float width)
{
    return font.getStringWidthFloat (row.trimEnd()) <= width;
}

/** For each character of `text`: whether a row may start there, and whether a word too wide
    for a row may be cut there (between graphemes). */
struct Breaks
{
    std::vector<bool> line, character;
};

Breaks breaksOf (const juce::String& text)
{
    const auto length = (size_t) text.length();
    Breaks breaks { std::vector<bool> (length, false), std::vector<bool> (length, true) };

    if (TextLibraries::available ({ TextLibraries::pango }))
    {
        // Surrogates replaced one for one, so that the characters keep their places.
        const auto valid = PangoText::of (text);
        const auto utf8 = valid.toUTF8();
        std::vector<PangoLogAttr> attributes (length + 1);
        pango_get_log_attrs (utf8, (int) utf8.sizeInBytes() - 1, -1, nullptr, attributes.data(), (int) length + 1);

        for (size_t i = 1; i < length; ++i)
        {
            breaks.line[i] = attributes[i].is_line_break != 0;
            breaks.character[i] = attributes[i].is_cursor_position != 0;
        }

        return breaks;
    }

    for (size_t i = 1; i < length; ++i)
        breaks.line[i] = juce::CharacterFunctions::isWhitespace (text[(int) i - 1]) && ! juce::CharacterFunctions::isWhitespace (text[(int) i]);

    return breaks;
}
} // namespace

std::vector<bool> LineWrapping::breaksIn (const juce::String& text)
{
    auto breaks = breaksOf (text).line;

    if (! breaks.empty())
        breaks[0] = false;

    return breaks;
}

juce::StringArray LineWrapping::rowsOf (const juce::String& text, const juce::Font& font, float width, int maximumRows, bool* cutShort)
{
    if (cutShort != nullptr)
        *cutShort = false;

    juce::StringArray rows;
    const auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return rows;

    maximumRows = juce::jmax (1, maximumRows);

    // Most lines fit: they need no rule.
    if (fits (font, trimmed, width))
    {
        rows.add (trimmed);
        return rows;
    }

    const auto breaks = breaksOf (trimmed);

    // Characters by index, so that a row is cut out of a long line without walking it.
    std::vector<juce::juce_wchar> characters;
    characters.reserve (breaks.line.size());

    for (auto t = trimmed.getCharPointer(); ! t.isEmpty();)
        characters.push_back (t.getAndAdvance());

    const auto length = (int) characters.size();
    const auto part = [&characters] (int start, int end) {
        return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::CharPointer_UTF32::CharType*> (characters.data() + start)),
                             juce::CharPointer_UTF32 (reinterpret_cast<const juce::CharPointer_UTF32::CharType*> (characters.data() + end)));
    };

    // Rows are made until two more than the area holds: the last row that shows is cut short,
    // and what can follow it in its width never reaches past the row after next.
    std::vector<int> rowStarts;
    const auto addRow = [&] (int start, int end) {
        rowStarts.push_back (start);
        rows.add (part (start, end).trimEnd());
        return rows.size() > maximumRows + 1;
    };

    int rowStart = 0, rowEnd = 0;
    auto full = false;

    for (int pieceStart = 0; pieceStart < length && ! full;)
    {
        // A piece runs from one break to the next, with the blanks that end it.
        auto pieceEnd = pieceStart + 1;

        while (pieceEnd < length && ! breaks.line[(size_t) pieceEnd])
            ++pieceEnd;

        if (rowEnd > rowStart && fits (font, part (rowStart, pieceEnd), width))
        {
            rowEnd = pieceEnd;
            pieceStart = pieceEnd;
            continue;
        }

        if (rowEnd > rowStart)
        {
            full = addRow (rowStart, rowEnd);
            rowStart = pieceStart;
        }

        // A piece wider than a row alone is cut between graphemes, a grapheme at least a row.
        while (! full && ! fits (font, part (rowStart, pieceEnd), width))
        {
            auto cut = rowStart + 1;

            while (cut < pieceEnd && ! breaks.character[(size_t) cut])
                ++cut;

            for (auto next = cut + 1; next < pieceEnd; ++next)
            {
                if (! breaks.character[(size_t) next])
                    continue;

                if (! fits (font, part (rowStart, next), width))
                    break;

                cut = next;
            }

            if (cut >= pieceEnd)
                break;

            full = addRow (rowStart, cut);
            rowStart = cut;
        }

        rowEnd = pieceEnd;
        pieceStart = pieceEnd;
    }

    if (! full && part (rowStart, rowEnd).trim().isNotEmpty())
        addRow (rowStart, rowEnd);

    if (rows.size() <= maximumRows)
        return rows;

    if (cutShort != nullptr)
        *cutShort = true;

    // The last row that shows holds the rest of the line, cut where "…" still fits.
    const auto lastStart = rowStarts[(size_t) maximumRows - 1];
    const auto restEnd = (size_t) maximumRows + 1 < rowStarts.size() ? rowStarts[(size_t) maximumRows + 1] + 1 : length;
    auto last = part (lastStart, juce::jmin (length, restEnd));
    rows.removeRange (maximumRows - 1, rows.size());

    while (last.isNotEmpty() && ! fits (font, last.trimEnd() + ellipsis, width))
        last = last.dropLastCharacters (1);

    rows.add (last.trimEnd() + ellipsis);
    return rows;
}
