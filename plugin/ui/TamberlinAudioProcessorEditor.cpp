#include "TamberlinAudioProcessorEditor.h"

#include "LrcConversion.h"
#include "X11Desktop.h"

TamberlinAudioProcessorEditor::TamberlinAudioProcessorEditor (TamberlinAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      editModeComponent (p),
      displayModeComponent (p)
{
    setLookAndFeel (&lookAndFeel);

    addAndMakeVisible (editModeComponent);
    addAndMakeVisible (displayModeComponent);
    editModeComponent.setVisible (true);
    displayModeComponent.setVisible (false);

    setResizable (true, true);
    setResizeLimits (560, 470, 3000, 2000);
    setSize (820, 670);

    displayModeComponent.addMouseListener (this, true);
    editModeComponent.addMouseListener (this, true);

    startTimer (ModeSwitch::tickMs);
}

TamberlinAudioProcessorEditor::~TamberlinAudioProcessorEditor()
{
    stopTimer();
    stageWindow.reset();
    editModeComponent.removeMouseListener (this);
    displayModeComponent.removeMouseListener (this);
    setLookAndFeel (nullptr);
}

void TamberlinAudioProcessorEditor::paint (juce::Graphics&) {}

void TamberlinAudioProcessorEditor::resized()
{
    editModeComponent.setBounds (0, 0, getWidth(), getHeight());
    displayModeComponent.setBounds (0, 0, getWidth(), getHeight());
}

bool TamberlinAudioProcessorEditor::hostWantsDisplay()
{
    const auto processing = hostActivity.tick (audioProcessor.countProcessedBlocks(), juce::Time::getMillisecondCounterHiRes(),
                                               audioProcessor.lastBlockSeconds() * 1000.0);
    return processing && audioProcessor.readTransport().playing() && ! editModeComponent.holdEditModeToggle.getToggleState();
}

juce::PopupMenu TamberlinAudioProcessorEditor::makeStageMenu()
{
    juce::PopupMenu menu;
    juce::PopupMenu::Item stage ("Stage Window");
    stage.setID (stageWindowItem).setTicked (stageWindow != nullptr);
    stage.shortcutKeyDescription = StageWindow::toggleKey().getTextDescriptionWithIcons();
    menu.addItem (stage);
    menu.addItem (fullScreenItem, "Full Screen", true, stageWindow != nullptr && stageWindow->isStageFullScreen());
    return menu;
}

juce::PopupMenu TamberlinAudioProcessorEditor::makeHeaderMenu()
{
    auto menu = makeStageMenu();
    menu.addSeparator();
    menu.addItem (convertTimingItem, "Convert Timing", LrcConversion::isNeeded (audioProcessor.settings.read().rawLyricText));
    return menu;
}

void TamberlinAudioProcessorEditor::performMenuItem (int itemId)
{
    if (itemId == stageWindowItem)
    {
        if (stageWindow != nullptr)
            closeStageWindow();
        else
            showStageWindow (false);
    }
    else if (itemId == fullScreenItem)
    {
        showStageWindow (stageWindow == nullptr || ! stageWindow->isStageFullScreen());
    }
    else if (itemId == convertTimingItem)
    {
        editModeComponent.convertTiming();
    }
}

void TamberlinAudioProcessorEditor::showStageWindow (bool fullScreen)
{
    audioProcessor.stageWindowWanted = true;

    if (stageWindow == nullptr)
        openStageWindow (true);

    stageWindow->setStageFullScreen (fullScreen);
}

void TamberlinAudioProcessorEditor::closeStageWindow()
{
    audioProcessor.stageWindowWanted = false;
    stageWindow.reset();
}

void TamberlinAudioProcessorEditor::openStageWindow (bool takeFocus)
{
    // The window's close button runs inside the window's own event handling: it is deleted
    // once that has returned.
    stageWindow = std::make_unique<StageWindow> (audioProcessor, [safeThis = juce::Component::SafePointer (this)] {
        juce::MessageManager::callAsync ([safeThis] {
            if (safeThis != nullptr)
                safeThis->closeStageWindow();
        });
    });

    stageWindow->openBeside (isShowing() ? X11Desktop::outermostBoundsOf (*this) : getBounds().withZeroOrigin(), takeFocus);
}

void TamberlinAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isPopupMenu())
        return;

    const auto onDisplay = event.eventComponent == &displayModeComponent
                           || displayModeComponent.isParentOf (event.eventComponent);
    const auto onHeader = event.eventComponent == &editModeComponent
                          && editModeComponent.getHeaderArea().contains (event.getEventRelativeTo (&editModeComponent).getPosition());

    if (! onDisplay && ! onHeader)
        return;

    auto menu = onHeader ? makeHeaderMenu() : makeStageMenu();
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (event.eventComponent).withMousePosition(),
                        [safeThis = juce::Component::SafePointer (this)] (int itemId) {
                            if (safeThis != nullptr)
                                safeThis->performMenuItem (itemId);
                        });
}

bool TamberlinAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    if (key == StageWindow::toggleKey())
    {
        performMenuItem (stageWindowItem);
        return true;
    }

    return juce::AudioProcessorEditor::keyPressed (key);
}

void TamberlinAudioProcessorEditor::timerCallback()
{
    ++ticks;
    X11Desktop::deliverQueuedEvents();
    embeddingSizeNudge.tick (*this);
    clickFocus.tick();

    if (stageWindow != nullptr)
        stageWindow->refresh();
    else if (audioProcessor.stageWindowWanted && isShowing())
        openStageWindow (false);

    // The host may restore a state on any thread; the panels re-read it here, on the message
    // thread, before the user's next keystroke can store stale text over it.
    if (editModeComponent.refreshIfRestored())
        displayModeComponent.repaint();

    if (modeSwitch.tick (hostWantsDisplay()))
    {
        const auto display = modeSwitch.isDisplayModeActive();
        editModeComponent.setVisible (! display);
        displayModeComponent.setVisible (display);
    }
}
