#include "PointerPolling.h"

#include "JuceX11Version.h"

void PointerPolling::stop()
{
    // juce::Desktop is a private juce::Timer; the C-style cast is the one way to its base.
    auto& desktopTimer = (juce::Timer&) juce::Desktop::getInstance();

    if (desktopTimer.isTimerRunning())
        desktopTimer.stopTimer();
}
