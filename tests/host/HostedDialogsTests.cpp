// Where the plug-in's questions open in each format's hosting: over the plug-in's window, which
// the host embeds in a window of its own, with a window manager and without one.

#include "DesktopWindows.h"
#include "HostedPlugin.h"
#include "HostedWindow.h"
#include "MessageLoop.h"
#include "OwnXServer.h"
#include "WindowPictures.h"

#include <gtest/gtest.h>

using namespace tamberlin::test;

namespace
{
struct HostedDialogs : ::testing::TestWithParam<FormatOnDesktop>
{
};

/** The "Load LRC" button where the window opens at its first size. */
const juce::Point<int> loadButton { 368, 260 };
} // namespace

INSTANTIATE_TEST_SUITE_P (Formats, HostedDialogs, allFormatsOnDesktops(), nameOf);

TEST_P (HostedDialogs, TheQuestionBeforeALoadOpensCentredOverThePluginWindow)
{
    const auto [format, withWindowManager] = GetParam();

    if (OwnXServer::runCurrentTestOnAServerOfItsOwn ({ juce::Point<int> (1600, 1000) }, withWindowManager))
        return;

    auto plugin = format.createTamberlin();

    // Away from the middle of the screen, where the question would open over nothing.
    HostedWindow window (*plugin, 500, 280);
    ASSERT_TRUE (window.isOpen());
    ASSERT_TRUE (WindowPictures::showsEditPanel (window.waitUntil (WindowPictures::showsEditPanel)));
    const auto pluginWindow = DesktopWindows::screenBoundsOf (window.getWindowId());
    ASSERT_TRUE (pluginWindow.has_value());
    ASSERT_NE (pluginWindow->getCentre(), DesktopWindows::screenBounds().getCentre());

    ASSERT_TRUE (DesktopWindows::click (window.getWindowId(), loadButton, 1));
    const auto question = DesktopWindows::waitForOneNamed ("^Load LRC File$");
    ASSERT_NE (question, 0u);

    std::optional<juce::Rectangle<int>> shown;
    EXPECT_TRUE (runMessageLoopUntil ([&] {
        shown = DesktopWindows::screenBoundsOf (question);
        return shown.has_value() && shown->getCentre().getDistanceFrom (pluginWindow->getCentre()) <= 1;
    })) << "the question at "
        << shown.value_or (juce::Rectangle<int>()).toString() << ", the plug-in's window at " << pluginWindow->toString();

    ASSERT_TRUE (DesktopWindows::pressKey (question, "Escape"));
    EXPECT_TRUE (DesktopWindows::waitUntilNoneNamed ("^Load LRC File$"));
}
