#include "TamberlinLookAndFeel.h"

#include "GlyphFallbackTypeface.h"
#include "TamberlinTheme.h"

TamberlinLookAndFeel::TamberlinLookAndFeel()
{
    using namespace TamberlinTheme;

    setColour (juce::ResizableWindow::backgroundColourId, mainBackground);
    setColour (juce::Label::textColourId, chromeText);
    setColour (juce::GroupComponent::outlineColourId, panelBorder);
    setColour (juce::GroupComponent::textColourId, chromeText);
    setColour (juce::TextButton::buttonColourId, controlBackground);
    setColour (juce::TextButton::textColourOffId, chromeText);
    setColour (juce::TextButton::textColourOnId, chromeText);
    setColour (juce::ComboBox::backgroundColourId, controlBackground);
    setColour (juce::ComboBox::textColourId, chromeText);
    setColour (juce::ComboBox::outlineColourId, panelBorder);
    setColour (juce::ComboBox::arrowColourId, accent);
    setColour (juce::Slider::thumbColourId, accent);
    setColour (juce::Slider::trackColourId, panelBorder);
    setColour (juce::ToggleButton::textColourId, chromeText);
    setColour (juce::ToggleButton::tickColourId, accent);
    setColour (juce::ToggleButton::tickDisabledColourId, panelBorder);
    setColour (juce::TextEditor::backgroundColourId, controlBackground);
    setColour (juce::TextEditor::textColourId, chromeText);
    setColour (juce::TextEditor::outlineColourId, panelBorder);
    setColour (juce::TextEditor::focusedOutlineColourId, accent);
    setColour (juce::PopupMenu::backgroundColourId, controlBackground);
    setColour (juce::PopupMenu::textColourId, chromeText);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accent);

    // Typefaces made before were made without the fallback.
    juce::LookAndFeel::setDefaultLookAndFeel (this);
    juce::Typeface::clearTypefaceCache();
}

TamberlinLookAndFeel::~TamberlinLookAndFeel()
{
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    juce::Typeface::clearTypefaceCache();
}

juce::Typeface::Ptr TamberlinLookAndFeel::getTypefaceForFont (const juce::Font& font)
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
