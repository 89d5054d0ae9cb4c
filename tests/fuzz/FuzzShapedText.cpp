// Arbitrary text as a line of lyrics: laid out and painted by the display's label at sizes that
// make it wrap, squeeze and ellipsise, and drawn through the fallback typeface as the editor and
// the fields draw it. Bidi controls, combining marks by the hundred, mixed directions and huge
// clusters must never crash, hang or reach undefined behaviour, and Pango must take every line.

#include "FallbackFontsLookAndFeel.h"
#include "FuzzEntryPoints.h"
#include "FuzzSupport.h"
#include "LyricLineLabel.h"
#include "PangoWarnings.h"

using tamberlin::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Kept for the whole run, as a window keeps it; fontconfig and Pango keep their caches too.
    // A line Pango refuses ends the run.
    static auto* fonts = [] {
        tamberlin::test::PangoWarnings::watch (true);
        return new FallbackFontsLookAndFeel();
    }();
    juce::ignoreUnused (fonts);

    const auto text = tamberlin::fuzz::textFrom (data, size);
    const auto bold = size > 0 && (data[0] & 1) != 0;

    LyricLineLabel label;
    label.setJustificationType (juce::Justification::centred);
    label.setMinimumHorizontalScale (1.0f);
    label.setText (text, juce::dontSendNotification);

    for (const auto& [width, height, fontHeight] : { std::tuple { 820, 300, 80.0f }, std::tuple { 90, 200, 30.0f }, std::tuple { 12, 12, 40.0f } })
    {
        label.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), fontHeight, bold ? juce::Font::bold : juce::Font::plain));
        label.setSize (width, height);
        require (label.createComponentSnapshot (label.getLocalBounds(), true, 1.0f).isValid(), "the line paints");

        if (label.isShaped())
        {
            const auto& layout = label.getShapedLayout();

            for (const auto& glyph : layout.getGlyphs())
                require (glyph.firstCharacter >= 0 && glyph.firstCharacter <= text.length(), "a glyph points into the text");
        }
    }

    // The editor's way: one glyph per character, from the chosen face or a fallback.
    juce::Image image (juce::Image::ARGB, 400, 60, true);
    juce::Graphics g (image);
    g.setFont (juce::Font (16.0f));
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (g.getCurrentFont(), text, 0.0f, 20.0f);
    require (glyphs.getNumGlyphs() <= text.length(), "no more glyphs than characters");
    glyphs.draw (g);
    return 0;
}
