// The plug-in's window as each format's hosting shows it on the X display, clicked and typed
// into through X as a singer would, a take sung through the plug-in as a DAW plays a vocal track.

#include "DesktopWindows.h"
#include "HostState.h"
#include "HostedPlugin.h"
#include "HostedWindow.h"
#include "MessageLoop.h"
#include "StateChangeCounter.h"
#include "TestTransport.h"
#include "VoiceTakes.h"
#include "WindowPictures.h"

#include <gtest/gtest.h>

#include <chrono>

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

/** Where the lyrics box is in a window of the size the plug-in opens at. */
const juce::Point<int> lyricsBox { 400, 500 };

/** The stamp ("[mm:ss.xx]") the first line of `text` starts with, if it has one. */
std::optional<double> firstStamp (const juce::String& text)
{
    if (text.length() < 10 || text[0] != '[' || text[3] != ':' || text[6] != '.' || text[9] != ']')
        return {};

    return text.substring (1, 3).getIntValue() * 60.0 + text.substring (4, 9).getDoubleValue();
}

// Where "Insert Time" and "Hold Edit Mode" are in a window of the size the plug-in opens at.
const juce::Point<int> insertTimeButton { 70, 260 }, holdEditModeToggle { 180, 260 };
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
    EXPECT_TRUE (runMessageLoopUntil ([&] { return HostState::savedLyrics (*plugin) == "Keys"; })) << HostState::savedLyrics (*plugin);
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
    EXPECT_TRUE (runMessageLoopUntil ([&] { return HostState::savedLyrics (*plugin) == "Sung"; }))
        << "and the state it saves holds what was typed: " << HostState::savedLyrics (*plugin);

    transport.keepProcessing (false);
    plugin->releaseResources();
}

TEST_P (HostedWindows, ALatePressOfInsertTimeLandsWhereTheSingingStarts)
{
    const auto take = VoiceTake::load ("dry");
    ASSERT_TRUE (take.has_value()) << "the takes are made by the tamberlin-takes target";

    auto plugin = GetParam().createTamberlin();
    HostState::writePluginBlock (*plugin, HostState::makeLyricsBlock (take->words()));
    HostedWindow window (*plugin);
    ASSERT_TRUE (window.isOpen());
    ASSERT_TRUE (WindowPictures::showsEditPanel (window.waitUntil (WindowPictures::showsEditPanel)));

    // The panel stays while the host plays, so that the singer can stamp the lines.
    ASSERT_TRUE (DesktopWindows::click (window.getWindowId(), holdEditModeToggle, 1));
    ASSERT_TRUE (deliverPendingMessages());

    // The host plays the take at four times real time, which the analysis keeps up with, and the
    // singer presses "Insert Time" 300 ms after the first line begins.
    FakePlayHead playHead;
    const auto pressAt = take->lines[0].start + 0.3;
    const auto started = std::chrono::steady_clock::now();
    auto pressed = false;

    playTake (
        *plugin, playHead, *take, 0.0, pressAt + 1.5, [] { return 0.0; }, true, 0.0,
        [&] (double time) {
            const auto due = started + std::chrono::duration<double> (time / 4.0);
            runMessageLoopUntil ([due] { return std::chrono::steady_clock::now() >= due; });

            if (! pressed && time >= pressAt)
                pressed = DesktopWindows::click (window.getWindowId(), insertTimeButton, 1);
        });

    ASSERT_TRUE (pressed);

    // The press stamps its own time at once, and the start of the phrase once the voice after it
    // has been heard.
    const auto landed = runMessageLoopUntil ([&] {
        const auto stamp = firstStamp (HostState::savedLyrics (*plugin));
        return stamp.has_value() && std::abs (*stamp - take->lines[0].start) < 0.03;
    });
    plugin->setPlayHead (nullptr);

    EXPECT_TRUE (landed) << "the first line was stamped " << HostState::savedLyrics (*plugin).upToFirstOccurrenceOf ("]", true, false)
                         << ", its singing starts at " << take->lines[0].start << " s";
}
