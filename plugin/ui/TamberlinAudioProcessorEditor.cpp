#include "TamberlinAudioProcessorEditor.h"

#include "LrcConversion.h"
#include "PointerPolling.h"
#include "X11Desktop.h"

TamberlinAudioProcessorEditor::TamberlinAudioProcessorEditor (TamberlinAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      editModeComponent (p),
      displayModeComponent (p)
{
    setLookAndFeel (&lookAndFeel);

    // The window and the edit panel cover what is behind them, so that no one paints it first:
    // a host's window around the plug-in's fills it too.
    setOpaque (true);
    editModeComponent.setOpaque (true);

    addAndMakeVisible (editModeComponent);
    addAndMakeVisible (displayModeComponent);
    editModeComponent.setVisible (true);
    displayModeComponent.setVisible (false);

    setResizable (true, true);
    setResizeLimits (560, 470, 3000, 2000);
    setSize (820, 670);

    displayModeComponent.addMouseListener (this, true);
    editModeComponent.addMouseListener (this, true);

    // From the first time a window opens, the processor hears the voice that passes through.
    audioProcessor.listenToVoice();

    ticker.start();
}

juce::AudioProcessorEditor* TamberlinAudioProcessorEditor::make (TamberlinAudioProcessor& owner)
{
    return new TamberlinAudioProcessorEditor (owner);
}

TamberlinAudioProcessorEditor::~TamberlinAudioProcessorEditor()
{
    ticker.stop();
    editModeComponent.removeMouseListener (this);
    displayModeComponent.removeMouseListener (this);
    setLookAndFeel (nullptr);
}

void TamberlinAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Only where no panel covers the window: under the display, whose colour may let it through,
    // black, as the hosts' windows around a plug-in's fill it.
    g.fillAll (juce::Colours::black);
}

void TamberlinAudioProcessorEditor::resized()
{
    editModeComponent.setBounds (0, 0, getWidth(), getHeight());
    displayModeComponent.setBounds (0, 0, getWidth(), getHeight());
}

bool TamberlinAudioProcessorEditor::hostWantsDisplay()
{
    // Evaluated before the conditions below, so the block count is observed on every tick. Placed
    // after them in the && chain, it would be skipped while the transport is stopped or the edit
    // mode is held, and the time of the last block would go stale.
    const auto processing = hostActivity.tick (audioProcessor.countProcessedBlocks(), juce::Time::getMillisecondCounterHiRes(),
                                               audioProcessor.lastBlockSeconds() * 1000.0);
    return processing && audioProcessor.readTransport().playing() && ! editModeComponent.holdEditModeToggle.getToggleState();
}

StageWindow* TamberlinAudioProcessorEditor::getStageWindow()
{
    auto* stageWindows = StageWindows::getInstanceWithoutCreating();
    return stageWindows != nullptr ? stageWindows->find (*audioProcessor.getLink()) : nullptr;
}

juce::PopupMenu TamberlinAudioProcessorEditor::makeStageMenu()
{
    auto* stageWindow = getStageWindow();
    juce::PopupMenu menu;
    juce::PopupMenu::Item stage ("Stage Window");
    stage.setID (stageWindowItem).setTicked (stageWindow != nullptr);
    stage.shortcutKeyDescription = StageWindow::toggleKey().getTextDescriptionWithIcons();
    menu.addItem (stage);
    menu.addItem (fullScreenItem, "Full Screen", true, stageWindow != nullptr && stageWindow->isStageFullScreen());
    menu.addItem (keepInFrontItem, "Keep in Front", true, isStageKeptInFront());

    // Each screen by its name and size, the stage window's ticked.
    const auto screens = X11Desktop::screens();
    const auto shownOn = stageWindow != nullptr ? stageWindow->getPlacement().screenName : juce::String();

    if (screens.size() > 1)
    {
        juce::PopupMenu screenMenu;

        for (size_t i = 0; i < screens.size(); ++i)
            screenMenu.addItem (firstScreenItem + (int) i,
                                screens[i].name + " (" + juce::String (screens[i].area.getWidth()) + juce::String::fromUTF8 (" \xc3\x97 ")
                                    + juce::String (screens[i].area.getHeight()) + ")",
                                true, screens[i].name == shownOn);

        menu.addSubMenu ("Stage Screen", screenMenu);
    }

    menu.addSeparator();
    menu.addItem (shareStageItem, "Stage on a Phone or Tablet...");
    menu.addItem (stopSharingItem, "Stop Sharing", StageSharing::get().isSharing (*audioProcessor.getLink()));
    return menu;
}

juce::PopupMenu TamberlinAudioProcessorEditor::makeHeaderMenu()
{
    auto menu = makeStageMenu();
    menu.addSeparator();
    const auto settings = audioProcessor.settings.read();
    menu.addItem (convertTimingItem, "Convert Timing", LrcConversion::isNeeded (settings.rawLyricText));
    menu.addSeparator();
    menu.addItem (snapToVoiceItem, "Snap to Voice", true, settings.snapToVoice);
    menu.addItem (timeLinesToVoiceItem, "Time Lines to Voice", editModeComponent.canTimeLinesToVoice());

    juce::PopupMenu leadMenu;

    for (size_t i = 0; i < std::size (leads); ++i)
        leadMenu.addItem (firstLeadItem + (int) i, leads[i] == 0.0 ? juce::String ("None") : juce::String (leads[i]) + " s", true,
                          settings.showLinesEarly == leads[i]);

    menu.addSubMenu ("Show Lines Early", leadMenu);
    return menu;
}

void TamberlinAudioProcessorEditor::performMenuItem (int itemId)
{
    if (itemId == stageWindowItem)
    {
        if (getStageWindow() != nullptr)
            closeStageWindow();
        else
            openStageWindow();
    }
    else if (itemId == fullScreenItem)
    {
        auto* open = getStageWindow();
        showStageWindow (open == nullptr || ! open->isStageFullScreen());
    }
    else if (itemId == keepInFrontItem)
    {
        const auto keep = ! isStageKeptInFront();
        openStageWindow().setKeptInFront (keep);
    }
    else if (itemId == convertTimingItem)
    {
        editModeComponent.convertTiming();
    }
    else if (itemId == snapToVoiceItem)
    {
        editModeComponent.setSnapToVoice (! audioProcessor.settings.read().snapToVoice);
    }
    else if (itemId == timeLinesToVoiceItem)
    {
        editModeComponent.timeLinesToVoice();
    }
    else if (itemId == shareStageItem)
    {
        shareStage();
    }
    else if (itemId == stopSharingItem)
    {
        stopSharing();
    }
    else if (itemId >= firstLeadItem)
    {
        if (const auto lead = (size_t) (itemId - firstLeadItem); lead < std::size (leads))
            editModeComponent.showLinesEarly (leads[lead]);
    }
    else if (itemId >= firstScreenItem)
    {
        if (const auto screens = X11Desktop::screens(); (size_t) (itemId - firstScreenItem) < screens.size())
            showStageWindowOn (screens[(size_t) (itemId - firstScreenItem)]);
    }
}

void TamberlinAudioProcessorEditor::showStageWindow (bool fullScreen)
{
    openStageWindow().setStageFullScreen (fullScreen);
}

void TamberlinAudioProcessorEditor::showStageWindowOn (const X11Desktop::Screen& screen)
{
    openStageWindow().moveToScreen (screen);
}

void TamberlinAudioProcessorEditor::shareStage()
{
    StageSharing::get().share (audioProcessor.getLink());

    if (sharingWindow == nullptr)
        sharingWindow = std::make_unique<SharingWindow>();

    sharingWindow->getPanel().refresh();
    sharingWindow->setVisible (true);
    sharingWindow->toFront (true);
}

void TamberlinAudioProcessorEditor::stopSharing()
{
    StageSharing::get().stop (*audioProcessor.getLink());
    sharingWindow.reset();
}

void TamberlinAudioProcessorEditor::closeStageWindow()
{
    if (auto* stageWindows = StageWindows::getInstanceWithoutCreating())
        stageWindows->close (*audioProcessor.getLink());
}

bool TamberlinAudioProcessorEditor::isStageKeptInFront()
{
    if (auto* open = getStageWindow())
        return open->isKeptInFront();

    const auto remembered = StagePlacement::load();
    return remembered.has_value() && remembered->keepInFront;
}

StageWindow& TamberlinAudioProcessorEditor::openStageWindow()
{
    const auto neighbour = isShowing() ? X11Desktop::outermostBoundsOf (*this) : getBounds().withZeroOrigin();
    return StageWindows::getInstance()->open (audioProcessor.getLink(), neighbour, true);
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

void TamberlinAudioProcessorEditor::tick()
{
    ++ticks;
    PointerPolling::stop();
    X11Desktop::deliverQueuedEvents();
    embeddingSizeNudge.tick (*this);
    clickFocus.tick();

    // The host may restore a state on any thread; the panels re-read it here, on the message
    // thread, before the user's next keystroke can store stale text over it.
    if (editModeComponent.refreshIfRestored())
        displayModeComponent.repaint();

    editModeComponent.tick();

    if (modeSwitch.tick (hostWantsDisplay()))
    {
        const auto display = modeSwitch.isDisplayModeActive();

        // Back in the edit panel nothing has the keyboard until the singer clicks, as when the
        // display took it from nothing.
        if (! display)
            displayModeComponent.giveAwayKeyboardFocus();

        editModeComponent.setVisible (! display);
        displayModeComponent.setVisible (display);

        if (auto* peer = getPeer(); display && peer != nullptr && peer->isFocused())
            displayModeComponent.grabKeyboardFocus();
    }
}
