/*
 * Shows JUCE's file browser in a modal box that lives as long as its callback: launch puts the
 * only lasting shared pointer into it.
 */
#include "OwnFileDialog.h"

#include <memory>

// The browser uses the filter and the box uses the browser, so the members must stay declared in
// that order.
OwnFileDialog::OwnFileDialog (const juce::String& title, int flags, const juce::String& patterns)
    : filter (patterns, {}, {}),
      browser (flags, juce::File(), &filter, nullptr),
      box (title, {}, browser, (flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0,
           browser.findColour (juce::AlertWindow::backgroundColourId), nullptr)
{
}

OwnFileDialog::~OwnFileDialog()
{
    box.exitModalState (0);
}

void OwnFileDialog::launch (const juce::String& title, int flags, const juce::String& patterns, juce::Component& over,
                            std::function<void (const juce::File&)> onAnswer)
{
    // Owned by the answer, which JUCE deletes once it has run, or with the modal state at shutdown.
    std::shared_ptr<OwnFileDialog> dialog (new OwnFileDialog (title, flags, patterns));
    auto& box = dialog->box;

    box.centreWithDefaultSize (&over);
    // The final false stops JUCE from deleting the box, which is a member of the dialog.
    box.enterModalState (true, juce::ModalCallbackFunction::create ([dialog, onAnswer = std::move (onAnswer)] (int result) {
                             const auto chosen = result != 0 && dialog->browser.getNumSelectedFiles() > 0 ? dialog->browser.getSelectedFile (0) : juce::File();

                             if (onAnswer != nullptr)
                                 onAnswer (chosen);
                         }),
                         false);
}
