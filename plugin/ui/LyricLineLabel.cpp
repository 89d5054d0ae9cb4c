/*
 * Draws a label's text through a TextLine instead of JUCE's own label drawing. Painting and the
 * layout getters all go through update(), so what they report matches what is drawn.
 */
#include "LyricLineLabel.h"

LyricLineLabel::LyricLineLabel() = default;
LyricLineLabel::~LyricLineLabel() = default;

juce::Rectangle<int> LyricLineLabel::getTextArea() const
{
    // The text area JUCE's own label drawing uses.
    return getBorderSize().subtractedFrom (getLocalBounds());
}

// Passes the label's current state on each call, so no setter has to invalidate the layout.
const TextLine& LyricLineLabel::update()
{
    line.layOut (getText(), getFont(), getTextArea());
    return line;
}

bool LyricLineLabel::isShaped()
{
    return update().isShaped();
}

const ShapedTextLayout& LyricLineLabel::getShapedLayout()
{
    return update().getShapedLayout();
}

const juce::StringArray& LyricLineLabel::getRows()
{
    return update().getRows();
}

int LyricLineLabel::getMaximumRows() const
{
    return TextLine::maximumRows (getFont(), getTextArea().getHeight());
}

void LyricLineLabel::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::Label::backgroundColourId));
    // A disabled label is drawn at half opacity.
    g.setColour (findColour (juce::Label::textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    update().paint (g, getJustificationType());
}
