#include "FallbackFontsLookAndFeel.h"

#include "FaceFileTypeface.h"
#include "FontFileScan.h"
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
    if (const auto resolved = FontFileScan::get().resolve (font.getTypefaceName(), font.getTypefaceStyle()))
        if (auto own = FaceFileTypeface::open (resolved->face, resolved->family, resolved->style))
            return new GlyphFallbackTypeface (own, resolved->family, resolved->style, resolved->face);

    // A family JUCE's own list does not hold (font collections, which it skips, or one not
    // installed) gets a nameless, empty typeface from JUCE, made after JUCE has opened every
    // font file; the same typeface, made here without that, lets fontconfig's face for the
    // family draw in its place.
    juce::Typeface::Ptr typeface (new juce::CustomTypeface());

    return new GlyphFallbackTypeface (typeface, font.getTypefaceName(), font.getTypefaceStyle(), std::nullopt);
}
