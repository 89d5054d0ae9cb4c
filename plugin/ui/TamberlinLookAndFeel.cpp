/*
 * Fills the colour table every JUCE look-and-feel carries with the theme's palette, once, at
 * construction. LookAndFeel_V4's drawing code looks colours up by id, so no drawing method has to
 * be overridden. An id that is not set here keeps the colour of LookAndFeel_V4's default scheme.
 */
#include "TamberlinLookAndFeel.h"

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
    // On and off share one text colour. buttonOnColourId is not set, so the background of a button
    // that is on comes from LookAndFeel_V4.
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
    // The text colour of the highlighted item is likewise left to the base class.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accent);
}

TamberlinLookAndFeel::~TamberlinLookAndFeel() = default;
