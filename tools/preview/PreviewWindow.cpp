/*
 * Shows the content in a native-framed window and passes closing on to the application.
 */
#include "PreviewWindow.h"

PreviewWindow::PreviewWindow (juce::Component& content)
    : juce::DocumentWindow ("Tamberlin Preview", juce::Colour (0xff202020), juce::DocumentWindow::closeButton | juce::DocumentWindow::minimiseButton)
{
    setUsingNativeTitleBar (true);
    // The content stays the caller's to delete; `true` makes the window follow its size.
    setContentNonOwned (&content, true);
    setResizable (true, false);
    setTopLeftPosition (40, 40);
    setVisible (true);
}

void PreviewWindow::closeButtonPressed()
{
    // Nothing is deleted here; the application's shutdown() does that.
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
