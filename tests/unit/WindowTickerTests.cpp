// The window's ticks cost the host's message thread no wake-up of their own while the window is
// open, and nothing asks the X server anything on them.

#include "TamberlinAudioProcessorEditor.h"
#include "TestTransport.h"
#include "WindowTicker.h"

#include <gtest/gtest.h>

using tamberlin::test::runMessageLoopUntil;

TEST (WindowTicker, TicksWithTheWindowWhileOnOneWithATimerOtherwiseAndStopsWhenStopped)
{
    juce::Component component;
    component.setSize (200, 100);
    int ticks = 0;
    WindowTicker ticker (component, [&ticks] { ++ticks; });

    const auto ticksAgain = [&] {
        const auto before = ticks;
        return runMessageLoopUntil ([&] { return ticks >= before + 3; });
    };

    ticker.start();
    EXPECT_FALSE (ticker.ticksWithWindow());
    EXPECT_TRUE (ticksAgain()) << "on no window";

    // On a window, then off it (its window gone, listeners and all), then on a new one.
    for (int round = 0; round < 2; ++round)
    {
        component.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        component.setVisible (true);
        EXPECT_TRUE (ticker.ticksWithWindow());

        const auto startedMs = juce::Time::getMillisecondCounterHiRes();
        const auto before = ticks;
        EXPECT_TRUE (ticksAgain()) << "on a window";

        // However often the blanks come, never more than one tick in half a period.
        const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - startedMs;
        EXPECT_LE (ticks - before, 1 + (int) (elapsedMs / (WindowTicker::periodMs / 2.0)));

        component.removeFromDesktop();
        EXPECT_FALSE (ticker.ticksWithWindow());
        EXPECT_TRUE (ticksAgain()) << "after the window went";
    }

    component.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    ticker.stop();
    const auto stoppedAt = ticks;
    ASSERT_TRUE (tamberlin::test::runMessageLoopPastTimer (5 * WindowTicker::periodMs));
    EXPECT_EQ (ticks, stoppedAt);
    EXPECT_FALSE (ticker.ticksWithWindow());
}

TEST (WindowTicker, AnOpenWindowLeavesJucesPointerPollingStopped)
{
    // JUCE's text boxes would keep juce::Desktop's timer asking the X server for the pointer.
    TamberlinAudioProcessor processor;
    tamberlin::test::TestTransport playHead { processor };
    TamberlinAudioProcessorEditor editor (processor);
    editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor.setVisible (true);

    const auto ticks = editor.countTicks();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.countTicks() >= ticks + 3; }));
    EXPECT_FALSE (((juce::Timer&) juce::Desktop::getInstance()).isTimerRunning());
}
