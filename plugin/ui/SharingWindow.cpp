/*
 * A resizable window sized from its panel; closing it only hides it.
 */
#include "SharingWindow.h"

SharingWindow::SharingWindow()
    : juce::DocumentWindow ("Stage on a Phone or Tablet", juce::Colours::darkgrey, juce::DocumentWindow::closeButton)
{
    setUsingNativeTitleBar (true);
    setContentNonOwned (&panel, true);
    setResizable (true, false);
    setResizeLimits (360, 420, 1200, 1400);
    centreWithSize (getWidth(), getHeight());
}

SharingWindow::~SharingWindow()
{
    // The panel member is destroyed before the base window, which must let go of it first.
    clearContentComponent();
}

void SharingWindow::closeButtonPressed()
{
    setVisible (false);
}
