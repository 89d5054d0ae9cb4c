#pragma once

#include "QrCode.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A QR code drawn dark on white with the quiet zone round it that readers need, its modules
    whole pixels so that a camera or a decoder reads it off the screen. */
class QrCodeView : public juce::Component
{
public:
    QrCodeView();

    /** Shows the code of `text`, or nothing when it is empty. */
    void setText (const std::string& text);

    void paint (juce::Graphics& g) override;

    /** Modules of white round the code. */
    static constexpr int quietZone = 4;

private:
    std::string shownText;
    QrCode code;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QrCodeView)
};
