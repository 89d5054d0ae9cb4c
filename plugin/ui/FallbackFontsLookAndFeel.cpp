#include "FallbackFontsLookAndFeel.h"

#include "GlyphFallbackTypeface.h"

#include <map>

FallbackFontsLookAndFeel::FallbackFontsLookAndFeel()
{
    juce::LookAndFeel::setDefaultLookAndFeel (this);

    // Typefaces made while no window was open were made without the fallback. Those made for
    // a window keep working after it closes, so closing leaves them be.
    juce::Typeface::clearTypefaceCache();
}

FallbackFontsLookAndFeel::~FallbackFontsLookAndFeel()
{
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

namespace
{
// The typefaces made so far, by the name and style fonts ask for: JUCE's own cache is emptied
// when a window opens, and making them again would cost each window what the first one costs.
// Kept until JUCE shuts down.
class MadeTypefaces : private juce::DeletedAtShutdown
{
public:
    ~MadeTypefaces() override { clearSingletonInstance(); }

    std::map<std::pair<juce::String, juce::String>, juce::Typeface::Ptr> typefaces;
    juce::CriticalSection lock;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (MadeTypefaces)
};

JUCE_IMPLEMENT_SINGLETON (MadeTypefaces)
} // namespace

juce::Typeface::Ptr FallbackFontsLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    auto& made = *MadeTypefaces::getInstance();
    const juce::ScopedLock sl (made.lock);
    const auto key = std::pair { font.getTypefaceName(), font.getTypefaceStyle() };

    if (const auto known = made.typefaces.find (key); known != made.typefaces.end())
        return known->second;

    auto wrapped = makeTypefaceFor (font);
    made.typefaces.emplace (key, wrapped);
    return wrapped;
}

juce::Typeface::Ptr FallbackFontsLookAndFeel::makeTypefaceFor (const juce::Font& font)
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
