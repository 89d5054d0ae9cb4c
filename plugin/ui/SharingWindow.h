#pragma once

#include "SharingPanel.h"

/** The window of the SharingPanel: closing it leaves the stage shared. */
class SharingWindow : public juce::DocumentWindow
{
public:
    SharingWindow();
    ~SharingWindow() override;

    void closeButtonPressed() override;

    SharingPanel& getPanel() noexcept { return panel; }

private:
    SharingPanel panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharingWindow)
};
