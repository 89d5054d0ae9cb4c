#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** JUCE's own drawing in the colours of TamberlinTheme. */
class TamberlinLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TamberlinLookAndFeel();
    ~TamberlinLookAndFeel() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TamberlinLookAndFeel)
};
