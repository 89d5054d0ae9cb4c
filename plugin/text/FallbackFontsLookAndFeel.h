#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The default look-and-feel while the plug-in's window is open: JUCE's own, except that its
    typefaces draw every character the system has a font for.

    JUCE asks the default look-and-feel for every typeface, whichever look a component uses, so
    this is how the fallback reaches all text; anything else that uses the default looks as it
    did. Share one instance (juce::SharedResourcePointer) between windows.
*/
class FallbackFontsLookAndFeel : public juce::LookAndFeel_V4
{
public:
    FallbackFontsLookAndFeel();
    ~FallbackFontsLookAndFeel() override;

    /** The typeface JUCE would make for the font, read from the same face, wrapped so that
        missing characters come from fontconfig's choice of font. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

private:
    juce::Typeface::Ptr makeTypefaceFor (const juce::Font& font);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FallbackFontsLookAndFeel)
};
