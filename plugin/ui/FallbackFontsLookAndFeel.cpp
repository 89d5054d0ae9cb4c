#include "FallbackFontsLookAndFeel.h"

#include "GlyphFallbackTypeface.h"

FallbackFontsLookAndFeel::FallbackFontsLookAndFeel()
{
    // Typefaces made before were made without the fallback.
    juce::LookAndFeel::setDefaultLookAndFeel (this);
    juce::Typeface::clearTypefaceCache();
}

FallbackFontsLookAndFeel::~FallbackFontsLookAndFeel()
{
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    juce::Typeface::clearTypefaceCache();
}

juce::Typeface::Ptr FallbackFontsLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    auto typeface = juce::LookAndFeel_V4::getTypefaceForFont (font);

    if (typeface == nullptr || dynamic_cast<GlyphFallbackTypeface*> (typeface.get()) != nullptr)
        return typeface;

    // A family JUCE's own scan does not hold leaves its typeface nameless and empty.
    const auto juceHasFamily = typeface->getName().isNotEmpty();
    const auto family = juceHasFamily ? typeface->getName() : font.getTypefaceName();
    const auto style = juceHasFamily ? typeface->getStyle() : font.getTypefaceStyle();

    return new GlyphFallbackTypeface (typeface, family, style, juceHasFamily);
}
