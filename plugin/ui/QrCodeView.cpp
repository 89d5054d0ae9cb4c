/*
 * Makes a QR code when the text changes and paints it centred in whole-pixel modules.
 */
#include "QrCodeView.h"

QrCodeView::QrCodeView()
{
    // Opaque promises that paint covers the whole area, which its white fill does.
    setOpaque (true);
}

void QrCodeView::setText (const std::string& text)
{
    if (text == shownText)
        return;

    shownText = text;
    code = text.empty() ? QrCode() : QrCode::of (text);
    repaint();
}

void QrCodeView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);

    if (code.size == 0)
        return;

    const auto modules = code.size + 2 * quietZone;
    // Rounded down: 21 modules plus 8 of margin in 300 pixels give 10 pixels each, 290 in all.
    const auto scale = juce::jmin (getWidth(), getHeight()) / modules;

    if (scale < 1)
        return;

    const auto origin = getLocalBounds().getCentre() - juce::Point<int> (modules * scale / 2, modules * scale / 2);
    g.setColour (juce::Colours::black);

    for (int y = 0; y < code.size; ++y)
        for (int x = 0; x < code.size; ++x)
            if (code.isDark (x, y))
                g.fillRect (origin.x + (x + quietZone) * scale, origin.y + (y + quietZone) * scale, scale, scale);
}
