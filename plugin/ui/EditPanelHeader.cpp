/*
 * Draws the header in one pass, back to front: shaded strip, accent bar and underline, title, then
 * the notice if there is one. The title is laid out a second time just to measure it, as the
 * notice gets the width the title leaves.
 */
#include "EditPanelHeader.h"

#include "TamberlinTheme.h"

void EditPanelHeader::paint (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& notice)
{
    using namespace TamberlinTheme;

    g.setGradientFill (juce::ColourGradient (panelBackground.brighter (0.08f), area.getX(), area.getY(),
                                             panelBackground.darker (0.25f), area.getX(), area.getBottom(), false));
    g.fillRoundedRectangle (area, 6.0f);

    g.setColour (accent);
    g.fillRoundedRectangle (area.getX(), area.getY(), 6.0f, area.getHeight(), 3.0f);

    g.setColour (accent.withAlpha ((juce::uint8) 0x66));
    g.fillRect (area.getX(), area.getBottom() - 2.0f, area.getWidth(), 2.0f);

    const auto sansSerif = juce::Font::getDefaultSansSerifFontName();
    juce::AttributedString title;
    title.setJustification (juce::Justification::centredLeft);
    title.append ("Tamberlin", juce::Font (sansSerif, 18.0f, juce::Font::bold), accent);
    title.append ("  -  ", juce::Font (sansSerif, 18.0f, juce::Font::plain), panelBorder);
    title.append ("Ver " + juce::String (JucePlugin_VersionString), juce::Font (sansSerif, 12.0f, juce::Font::plain), chromeText);
    title.append (" Free", juce::Font (sansSerif, 12.0f, juce::Font::bold), accent);
    title.append ("  -  Lyrics Prompter", juce::Font (sansSerif, 12.0f, juce::Font::plain), panelBorder);

    const auto textArea = area.withTrimmedLeft (20.0f);
    // Held at zero for a band under 30 pixels wide, where the width would come out negative.
    title.draw (g, textArea.withWidth (juce::jmax (0.0f, textArea.getWidth() - 10.0f)));

    if (notice.isEmpty())
        return;

    juce::TextLayout titleLayout;
    // At 10000 pixels the title stays on one line, so getWidth gives its full length. In an
    // 800-pixel band a 300-pixel title leaves 780 - 300 - 20 - 12 = 448 pixels for the notice.
    titleLayout.createLayout (title, 10000.0f);
    const auto noticeArea = textArea.withTrimmedLeft (titleLayout.getWidth() + 20.0f).withTrimmedRight (12.0f);

    g.setColour (noticeColour);
    g.setFont (juce::Font (sansSerif, 12.0f, juce::Font::bold));
    g.drawFittedText (notice, noticeArea.toNearestInt(), juce::Justification::centredRight, 2, 0.8f);
}
