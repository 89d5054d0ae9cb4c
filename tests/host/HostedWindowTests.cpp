// The plug-in's window as each format's hosting shows it on the X display, clicked and typed
// into through X as a singer would.

#include "HostState.h"
#include "HostedPlugin.h"
#include "HostedWindow.h"
#include "MessageLoop.h"
#include "StateChangeCounter.h"
#include "TestTransport.h"
#include "WindowPictures.h"

#include <gtest/gtest.h>

using namespace tamberlin::test;

namespace
{
struct HostedWindows : ::testing::TestWithParam<HostedFormat>
{
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            FAIL() << "this test needs an X display: run it under xvfb-run -a";
    }
};

/** The lyric text in the state the host would save now. */
juce::String savedLyricsOf (juce::AudioPluginInstance& plugin)
{
    const auto block = HostState::readPluginBlock (plugin);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    return xml != nullptr ? xml->getStringAttribute ("rawLyricText") : juce::String();
}

/** Where the lyrics box is in a window of the size the plug-in opens at. */
const juce::Point<int> lyricsBox { 400, 500 };
} // namespace

INSTANTIATE_TEST_SUITE_P (Formats, HostedWindows, ::testing::ValuesIn (allFormats()),
                          [] (const ::testing::TestParamInfo<HostedFormat>& format) { return std::string (format.param.name); });

TEST_P (HostedWindows, TheEditPanelIsDrawnAsTheWindowOpensWithoutPlaying)
{
    auto plugin = GetParam().createTamberlin();
    HostState::writePluginBlock (*plugin, HostState::makeLyricsBlock ("[ti:Opening]\n[00:01.00]a line"));

    HostedWindow window (*plugin);
    ASSERT_TRUE (window.isOpen());

    // No block is processed: the transport has never moved.
    const auto shown = window.waitUntil ([] (const juce::Image& picture) {
        return WindowPictures::showsEditPanel (picture) && WindowPictures::brightPixelsIn (picture, { 0, 0, 820, 300 }) > 100;
    });
    EXPECT_TRUE (WindowPictures::showsEditPanel (shown)) << (shown.isValid() ? shown.getPixelAt (3, 3).toString() : "no picture");
    EXPECT_GT (WindowPictures::brightPixelsIn (shown, { 0, 0, 820, 300 }), 100) << "the panel's labels and fields are drawn";
}

TEST_P (HostedWindows, AClickedTextBoxTakesTheKeyboardBackFromAHostThatTookIt)
{
    auto plugin = GetParam().createTamberlin();
    HostedWindow window (*plugin);
    ASSERT_TRUE (window.isOpen());
    ASSERT_TRUE (WindowPictures::showsEditPanel (window.waitUntil (WindowPictures::showsEditPanel)));

    // As MusE's window does, with a window manager, after every click in a plug-in's window.
    ASSERT_TRUE (window.clickAndType (lyricsBox, "Keys", HostedWindow::AfterTheClick::hostTakesTheKeyboard))
        << "the keyboard never came back to the lyrics";
    EXPECT_TRUE (runMessageLoopUntil ([&] { return savedLyricsOf (*plugin) == "Keys"; })) << savedLyricsOf (*plugin);
}

TEST_P (HostedWindows, TypingInTheLyricsTellsTheHostThatTheProjectChanged)
{
    auto plugin = GetParam().createTamberlin();
    StateChangeCounter counter (*plugin);

    // An LV2 plug-in reports a change with the next block it processes.
    TestTransport transport (*plugin);
    plugin->prepareToPlay (48000.0, 512);
    transport.set (false, 0.0);
    transport.keepProcessing (true);

    HostedWindow window (*plugin);
    ASSERT_TRUE (window.isOpen());
    ASSERT_TRUE (WindowPictures::showsEditPanel (window.waitUntil (WindowPictures::showsEditPanel)));
    EXPECT_EQ (counter.changes.load(), 0) << "opening the window changes nothing";

    ASSERT_TRUE (window.clickAndType (lyricsBox, "Sung"));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return counter.changes.load() > 0; })) << "the host is told";
    EXPECT_TRUE (runMessageLoopUntil ([&] { return savedLyricsOf (*plugin) == "Sung"; }))
        << "and the state it saves holds what was typed: " << savedLyricsOf (*plugin);

    transport.keepProcessing (false);
    plugin->releaseResources();
}
