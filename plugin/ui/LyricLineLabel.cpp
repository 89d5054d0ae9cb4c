#include "LyricLineLabel.h"

#include "GlyphFallbackTypeface.h"

LyricLineLabel::LyricLineLabel() = default;
LyricLineLabel::~LyricLineLabel() = default;

void LyricLineLabel::update()
{
    const auto text = getText();
    const auto labelFont = getFont();

    if (! checked || text != checkedText || labelFont != checkedFont)
    {
        checked = true;
        checkedText = text;
        checkedFont = labelFont;

        auto* fallback = dynamic_cast<GlyphFallbackTypeface*> (labelFont.getTypefacePtr().get());
        shaped = ShapedTextLayout::needsShaping (text) || (fallback != nullptr && ! fallback->coversAll (text));
    }

    if (! shaped)
        return;

    // The rows and the text area are those JUCE's own label drawing uses.
    const auto area = getBorderSize().subtractedFrom (getLocalBounds());
    auto* typeface = labelFont.getTypefacePtr().get();
    auto* fallback = dynamic_cast<GlyphFallbackTypeface*> (typeface);

    ShapedTextLayout::Request request;
    request.text = text;
    request.family = typeface != nullptr && typeface->getName().isNotEmpty() ? typeface->getName() : labelFont.getTypefaceName();
    request.bold = labelFont.isBold();
    request.emPixels = labelFont.getHeight() * (fallback != nullptr ? fallback->getEmPerHeight() : 1.0f);
    request.width = area.getWidth();
    request.maximumLines = juce::jmax (1, (int) ((float) area.getHeight() / labelFont.getHeight()));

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

void LyricLineLabel::paint (juce::Graphics& g)
{
    if (! isShaped())
    {
        juce::Label::paint (g);
        return;
    }

    g.fillAll (findColour (juce::Label::backgroundColourId));
    g.setColour (findColour (juce::Label::textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    layout.paint (g, getBorderSize().subtractedFrom (getLocalBounds()));
}
