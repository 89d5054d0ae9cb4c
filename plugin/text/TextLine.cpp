/*
 * Works out how one line will be drawn and keeps the result, so that layOut can be called often
 * and paint only draws. Text and font alone decide between JUCE's rows and the shaped layout; the
 * area then decides where the text breaks. layOut must run before paint, which measures nothing
 * itself.
 */
#include "TextLine.h"

#include "GlyphFallbackTypeface.h"
#include "LineWrapping.h"
#include "TextLibraries.h"

void TextLine::layOut (const juce::String& newText, const juce::Font& newFont, juce::Rectangle<int> newArea)
{
    area = newArea;

    if (! checked || newText != text || newFont != font)
    {
        checked = true;
        text = newText;
        font = newFont;
        rowsValid = false;

        auto* fallback = dynamic_cast<GlyphFallbackTypeface*> (font.getTypefacePtr().get());
        // The libraries are asked for last, so only text that needs them loads them; where they
        // are missing, the text falls back to JUCE's rows.
        shaped = (ShapedTextLayout::needsShaping (text) || (fallback != nullptr && ! fallback->coversAll (text)))
                 && TextLibraries::allAvailable();
    }

    if (! shaped)
    {
        if (! rowsValid || rowsArea != area)
        {
            rowsValid = true;
            rowsArea = area;
            rows = LineWrapping::rowsOf (text, font, (float) area.getWidth(), maximumRows (font, area.getHeight()), &rowsCutShort);
        }

        return;
    }

    rows.clear();
    rowsValid = false;
    auto* typeface = font.getTypefacePtr().get();
    auto* fallback = dynamic_cast<GlyphFallbackTypeface*> (typeface);

    ShapedTextLayout::Request request;
    request.text = text;
    request.family = typeface != nullptr && typeface->getName().isNotEmpty() ? typeface->getName() : font.getTypefaceName();
    request.bold = font.isBold();
    request.emPixels = font.getHeight() * (fallback != nullptr ? fallback->getEmPerHeight() : 1.0f);
    request.width = area.getWidth();
    request.maximumLines = maximumRows (font, area.getHeight());

    // The request holds the area's size and not its position, so a line that only moves keeps its
    // layout.
    if (! (layout.getRequest() == request))
        layout.layOut (request);
}

int TextLine::maximumRows (const juce::Font& rowFont, int height)
{
    // With a font height of 20, an area of 50 has room for 2 rows; an area of 10 gives 0, raised
    // to 1.
    return juce::jmax (1, (int) ((float) height / rowFont.getHeight()));
}

void TextLine::paint (juce::Graphics& g, juce::Justification justification) const
{
    if (shaped)
    {
        layout.paint (g, area);
        return;
    }

    // The rows as one block, centred in the area as JUCE centres a label's text.
    const auto rowHeight = font.getHeight();
    // Three rows of 20 in an area 100 high start 20 below its top.
    auto top = (float) area.getY() + ((float) area.getHeight() - rowHeight * (float) rows.size()) * 0.5f;
    g.setFont (font);

    for (const auto& row : rows)
    {
        g.drawText (row, juce::Rectangle<float> ((float) area.getX(), top, (float) area.getWidth(), rowHeight), justification, false);
        top += rowHeight;
    }
}
