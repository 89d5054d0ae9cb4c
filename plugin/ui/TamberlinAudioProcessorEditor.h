#pragma once

#include "DisplayModeComponent.h"
#include "EditModeComponent.h"
#include "TamberlinLookAndFeel.h"

/**
    The plug-in window: the edit panel while the host is stopped, the performance view while it
    plays.

    A 33 ms timer polls the transport and switches only after a changed wish has held for six
    ticks, so a transport that flickers does not make the window flicker.
*/
class TamberlinAudioProcessorEditor : public juce::AudioProcessorEditor,
                                      private juce::Timer
{
public:
    explicit TamberlinAudioProcessorEditor (TamberlinAudioProcessor&);
    ~TamberlinAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** One tick of the mode switch; the timer calls it every 33 ms. */
    void timerCallback() override;

    /** True while the performance view is shown. */
    bool isDisplayModeActive() const noexcept { return displayModeActive; }

    EditModeComponent& getEditModeComponent() noexcept { return editModeComponent; }
    DisplayModeComponent& getDisplayModeComponent() noexcept { return displayModeComponent; }

private:
    bool hostWantsDisplay() const;

    TamberlinAudioProcessor& audioProcessor;
    TamberlinLookAndFeel lookAndFeel;
    EditModeComponent editModeComponent;
    DisplayModeComponent displayModeComponent;
    bool displayModeActive = false;
    bool pendingDisplayMode = false;
    int pendingModeMs = 0;
    juce::uint32 restoresShown = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TamberlinAudioProcessorEditor)
};
