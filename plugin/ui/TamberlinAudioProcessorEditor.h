#pragma once

#include "ClickFocus.h"
#include "DisplayModeComponent.h"
#include "EditModeComponent.h"
#include "EmbeddingSizeNudge.h"
#include "FallbackFontsLookAndFeel.h"
#include "HostActivity.h"
#include "ModeSwitch.h"
#include "SharingWindow.h"
#include "StageWindows.h"
#include "TamberlinLookAndFeel.h"
#include "WindowTicker.h"

/**
    The plug-in window: the edit panel while the host is stopped, the performance view while it
    plays.

    A 33 ms tick polls the transport and switches only after a changed wish has held for six
    ticks. The same tick shows a state the host restored while the window is open. A right-click
    on the display or the panel's header offers the stage window, which stays open when this
    window closes (StageWindows).
*/
class TamberlinAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit TamberlinAudioProcessorEditor (TamberlinAudioProcessor&);
    ~TamberlinAudioProcessorEditor() override;

    /** A new window for the processor, as the processor makes it when the host asks. */
    static juce::AudioProcessorEditor* make (TamberlinAudioProcessor& owner);

    void paint (juce::Graphics& g) override;
    void resized() override;

    EditModeComponent& getEditModeComponent() noexcept { return editModeComponent; }
    DisplayModeComponent& getDisplayModeComponent() noexcept { return displayModeComponent; }

    /** How many times the window has ticked: a check that nothing changed over some ticks
        can show that the ticks happened. */
    juce::uint32 countTicks() const noexcept { return ticks; }

    /** The right-click menus' item ids; the stage window's screens are numbered from
        firstScreenItem on, in the order X11Desktop::screens() gives them. */
    enum MenuItem
    {
        stageWindowItem = 1,
        fullScreenItem,
        convertTimingItem,
        keepInFrontItem,
        snapToVoiceItem,
        timeLinesToVoiceItem,
        shareStageItem,
        stopSharingItem,
        firstScreenItem = 100,
        firstLeadItem = 200
    };

    /** The leads "Show Lines Early" offers, in seconds, none first; item firstLeadItem + i sets
        the i-th. */
    static constexpr double leads[] = { 0.0, 0.1, 0.2, 0.3, 0.5, 0.75, 1.0 };

    /** The menu a right-click on the display opens: the stage window's items ("Keep in Front"
        ticked as the open window is, else as the singer last had it), and sharing the stage
        with phones and tablets. */
    juce::PopupMenu makeStageMenu();

    /** The menu a right-click on the edit panel's header opens: the stage window's items;
        "Convert Timing", enabled when the lyric text holds timing in forms the parser does not
        read; and the voice's: "Snap to Voice", "Time Lines to Voice" and "Show Lines Early". */
    juce::PopupMenu makeHeaderMenu();

    /** Does what a menu item says. */
    void performMenuItem (int itemId);

    /** Shows the stage window, full screen or not, or closes it. */
    void showStageWindow (bool fullScreen);
    void closeStageWindow();

    /** Shows the stage window on a screen, full screen if it was. */
    void showStageWindowOn (const X11Desktop::Screen& screen);

    /** The processor's stage window while it is open. */
    StageWindow* getStageWindow();

    /** Shares the stage with phones and tablets and shows where they find it. */
    void shareStage();

    /** Stops sharing the stage and closes the window that said where it was. */
    void stopSharing();

    /** The window that says where the shared stage is, once opened. */
    SharingWindow* getSharingWindow() noexcept { return sharingWindow.get(); }

    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    void tick();
    bool hostWantsDisplay();
    StageWindow& openStageWindow();
    bool isStageKeptInFront();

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
    std::unique_ptr<SharingWindow> sharingWindow;
    WindowTicker ticker { *this, [this] { tick(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TamberlinAudioProcessorEditor)
};
