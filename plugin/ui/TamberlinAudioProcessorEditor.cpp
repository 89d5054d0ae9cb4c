#include "TamberlinAudioProcessorEditor.h"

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

    startTimer (ModeSwitch::tickMs);
}

TamberlinAudioProcessorEditor::~TamberlinAudioProcessorEditor()
{
    stopTimer();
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

void TamberlinAudioProcessorEditor::timerCallback()
{
    ++ticks;
    embeddingSizeNudge.tick (*this);
    clickFocus.tick();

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
