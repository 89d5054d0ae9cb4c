#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    JUCE's own drawing in the colours of TamberlinTheme, with typefaces that draw every
    character the system has a font for.

    JUCE asks the default look-and-feel for typefaces, whatever a component uses; while an
    instance exists it is that default, so every text the plug-in draws gets the fallback.
*/
class TamberlinLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TamberlinLookAndFeel();
    ~TamberlinLookAndFeel() override;

    /** JUCE's typeface for the font, wrapped so that missing characters come from fontconfig's
        choice of font. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TamberlinLookAndFeel)
};
