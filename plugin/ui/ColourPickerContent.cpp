/*
 * Wires a colour selector to a callback: each change message from the selector passes its current
 * colour on.
 */
#include "ColourPickerContent.h"

ColourPickerContent::ColourPickerContent (juce::Colour initialColour, std::function<void (juce::Colour)> callback)
    : onColourChanged (std::move (callback))
{
    // Set before listening starts, so that the initial colour is not reported as a pick.
    selector.setCurrentColour (initialColour);
    selector.addChangeListener (this);
    addAndMakeVisible (selector);
    setSize (300, 400);
}

ColourPickerContent::~ColourPickerContent()
{
    selector.removeChangeListener (this);
}

void ColourPickerContent::resized()
{
    selector.setBounds (getLocalBounds());
}

juce::CallOutBox& ColourPickerContent::show (juce::Colour initialColour, juce::Component& anchor, std::function<void (juce::Colour)> onColourChanged)
{
    // The box takes ownership of the content. With no parent given it sits on the desktop, hence
    // the anchor's screen bounds.
    return juce::CallOutBox::launchAsynchronously (std::make_unique<ColourPickerContent> (initialColour, std::move (onColourChanged)),
                                                   anchor.getScreenBounds(), nullptr);
}

void ColourPickerContent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (onColourChanged)
        onColourChanged (selector.getCurrentColour());
}
