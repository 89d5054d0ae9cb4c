#pragma once

#include "ClickFocus.h"
#include "DisplayModeComponent.h"
#include "EditModeComponent.h"
#include "EmbeddingSizeNudge.h"
#include "FallbackFontsLookAndFeel.h"
#include "HostActivity.h"
#include "ModeSwitch.h"
#include "TamberlinLookAndFeel.h"

/**
    The plug-in window: the edit panel while the host is stopped, the performance view while it
    plays.

    A 33 ms timer polls the transport and switches only after a changed wish has held for six
    ticks. The same timer shows a state the host restored while the window is open.
*/
class TamberlinAudioProcessorEditor : public juce::AudioProcessorEditor,
                                      private juce::Timer
{
public:
    explicit TamberlinAudioProcessorEditor (TamberlinAudioProcessor&);
    ~TamberlinAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    EditModeComponent& getEditModeComponent() noexcept { return editModeComponent; }
    DisplayModeComponent& getDisplayModeComponent() noexcept { return displayModeComponent; }

    /** How many times the window's timer has run: a check that nothing changed over some ticks
        can show that the ticks happened. */
    juce::uint32 countTicks() const noexcept { return ticks; }

private:
    void timerCallback() override;
    bool hostWantsDisplay();

    TamberlinAudioProcessor& audioProcessor;
    juce::SharedResourcePointer<FallbackFontsLookAndFeel> fallbackFonts;
    TamberlinLookAndFeel lookAndFeel;
    EditModeComponent editModeComponent;
    DisplayModeComponent displayModeComponent;
    HostActivity hostActivity;
    ModeSwitch modeSwitch;
    EmbeddingSizeNudge embeddingSizeNudge;
    ClickFocus clickFocus { *this };
    juce::uint32 ticks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TamberlinAudioProcessorEditor)
};
