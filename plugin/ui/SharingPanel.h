#pragma once

#include "ProcessorLink.h"
#include "QrCodeView.h"
#include "StageSharing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    Where a phone or tablet finds the shared stage: the address as text the singer can copy and
    as a QR code to scan, a choice among the machine's network addresses when it has several,
    "New Address" to replace the address's secret part, and what went wrong, if anything did.
*/
class SharingPanel : public juce::Component
{
public:
    SharingPanel();

    /** Shows the address as StageSharing has it now. */
    void refresh();

    void resized() override;
    void paint (juce::Graphics& g) override;

    juce::Label heading;
    juce::TextEditor addressText;
    juce::ComboBox hostChoice;
    QrCodeView qrCode;
    juce::Label note;
    juce::TextButton newAddressButton { "New Address" };

private:
    void show (const StageSharing::Address& address);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharingPanel)
};
