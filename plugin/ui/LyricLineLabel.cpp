#include "LyricLineLabel.h"

#include "GlyphFallbackTypeface.h"

LyricLineLabel::LyricLineLabel() = default;
LyricLineLabel::~LyricLineLabel() = default;

void LyricLineLabel::update()
{
    const auto text = getText();
    const auto labelFont = getFont();

    // The rows and the text area are those JUCE's own label drawing uses.
    const auto area = getBorderSize().subtractedFrom (getLocalBounds());

    if (! checked || text != checkedText || labelFont != checkedFont)
    {
        checked = true;
        checkedText = text;
        checkedFont = labelFont;
        rowsValid = false;

        auto* fallback = dynamic_cast<GlyphFallbackTypeface*> (labelFont.getTypefacePtr().get());
        shaped = ShapedTextLayout::needsShaping (text) || (fallback != nullptr && ! fallback->coversAll (text));
    }

    if (! shaped)
    {
        if (! rowsValid || rowsArea != area)
        {
            rowsValid = true;
            rowsArea = area;
            rows = LineWrapping::rowsOf (text, labelFont, (float) area.getWidth(), getMaximumRows());
        }

        return;
    }

    rows.clear();
    rowsValid = false;
    auto* typeface = labelFont.getTypefacePtr().get();
    auto* fallback = dynamic_cast<GlyphFallbackTypeface*> (typeface);

    ShapedTextLayout::Request request;
    request.text = text;
    request.family = typeface != nullptr && typeface->getName().isNotEmpty() ? typeface->getName() : labelFont.getTypefaceName();
    request.bold = labelFont.isBold();
    request.emPixels = labelFont.getHeight() * (fallback != nullptr ? fallback->getEmPerHeight() : 1.0f);
    request.width = area.getWidth();
    request.maximumLines = getMaximumRows();

    if (! (layout.getRequest() == request))
        layout.layOut (request);
}

bool LyricLineLabel::isShaped()
{
    update();
    return shaped;
}

const ShapedTextLayout& LyricLineLabel::getShapedLayout()
{
    update();
    return layout;
}

const juce::StringArray& LyricLineLabel::getRows()
{
    update();
    return rows;
}

int LyricLineLabel::getMaximumRows() const
{
    const auto area = getBorderSize().subtractedFrom (getLocalBounds());
    return juce::jmax (1, (int) ((float) area.getHeight() / getFont().getHeight()));
}

void LyricLineLabel::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::Label::backgroundColourId));
    g.setColour (findColour (juce::Label::textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    const auto area = getBorderSize().subtractedFrom (getLocalBounds());

    if (isShaped())
    {
        layout.paint (g, area);
        return;
    }

    // The rows as one block, centred in the area as JUCE centres a label's text.
    const auto rowFont = getFont();
    const auto rowHeight = rowFont.getHeight();
    auto top = (float) area.getY() + ((float) area.getHeight() - rowHeight * (float) rows.size()) * 0.5f;
    g.setFont (rowFont);

    for (const auto& row : rows)
    {
        g.drawText (row, juce::Rectangle<float> ((float) area.getX(), top, (float) area.getWidth(), rowHeight), getJustificationType(), false);
        top += rowHeight;
    }
}
