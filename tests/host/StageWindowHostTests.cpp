// The stage window as a singer uses it through each format's hosting: opened from the plug-in
// window's menu, looked at through X while the host plays and stops, put full screen and back,
// left open and following the transport when the engineer closes the plug-in window, and gone
// with its instance.

#include "DesktopWindows.h"
#include "HostState.h"
#include "HostedPlugin.h"
#include "HostedWindow.h"
#include "MessageLoop.h"
#include "TestTransport.h"
#include "WindowPictures.h"

#include <gtest/gtest.h>

using namespace tamberlin::test;

namespace
{
// A long line and a short one, so that a picture tells which is the current one.
constexpr auto stageSong = "[ti:Stage Song]\n[00:01.00]A long line the singer reads from afar\n[00:03.00]Short";
constexpr auto stageTitle = "^Stage Song - Tamberlin$";

/** Where a right-click opens the menu: on the edit panel's header. */
const juce::Point<int> header { 400, 30 };

/** The bright pixels of a band of the stage window's picture: how many, and their left and right. */
struct Ink
{
    int pixels = 0, left = 0, right = 0;

    int width() const { return right - left; }
    double centre() const { return (left + right) / 2.0; }
};

Ink inkIn (const juce::Image& image, juce::Rectangle<int> band)
{
    Ink ink { 0, image.getWidth(), -1 };
    band = band.getIntersection (image.getBounds());

    for (int y = band.getY(); y < band.getBottom(); ++y)
        for (int x = band.getX(); x < band.getRight(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.35f)
            {
                ++ink.pixels;
                ink.left = std::min (ink.left, x);
                ink.right = std::max (ink.right, x);
            }

    return ink;
}

/** What the stage window shows: the current line in the upper part, the next one in the band
    at the bottom (a fifth of the height and more, as the display lays them out). */
struct StagePicture
{
    Ink current, next;
    bool backgroundAtCorners = false;

    static StagePicture of (const juce::Image& image)
    {
        if (! image.isValid())
            return {};

        const auto h = image.getHeight(), w = image.getWidth();
        const auto split = h * 3 / 4;
        const auto corners = WindowPictures::near (image.getPixelAt (2, 2), WindowPictures::displayBackground)
                             && WindowPictures::near (image.getPixelAt (w - 3, h - 3), WindowPictures::displayBackground);
        return { inkIn (image, { 0, 0, w, split }), inkIn (image, { 0, split, w, h - split }), corners };
    }

    /** The long line current, the short one next. */
    bool showsLongLineThenShort() const { return backgroundAtCorners && current.pixels > 100 && next.pixels > 20 && current.width() > next.width(); }

    /** The short line current, nothing next. */
    bool showsShortLineLast() const { return backgroundAtCorners && current.pixels > 50 && next.pixels == 0; }

    /** Before the first line: nothing current, the long line next. */
    bool showsLongLineNext() const { return backgroundAtCorners && current.pixels == 0 && next.pixels > 50; }
};

struct StageWindows : ::testing::TestWithParam<HostedFormat>
{
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            FAIL() << "this test needs an X display: run it under xvfb-run -a";
    }

    /** Waits until the stage window shows what `shows` accepts; the last picture. */
    static StagePicture waitForStage (unsigned long id, const std::function<bool (const StagePicture&)>& shows)
    {
        return StagePicture::of (waitForPicture (id, [&] (const juce::Image& image) { return shows (StagePicture::of (image)); }));
    }
};
} // namespace

INSTANTIATE_TEST_SUITE_P (Formats, StageWindows, ::testing::ValuesIn (allFormats()),
                          [] (const ::testing::TestParamInfo<HostedFormat>& format) { return std::string (format.param.name); });

TEST_P (StageWindows, OpensFromTheMenuFollowsTheTransportGoesFullScreenAndOutlivesThePluginWindowNotItsInstance)
{
    auto plugin = GetParam().createTamberlin();
    juce::XmlElement state ("TamberlinState");
    state.setAttribute ("rawLyricText", stageSong);
    state.setAttribute ("editableTitle", "Stage Song");
    HostState::writePluginBlock (*plugin, HostState::makePluginBlock (state.toString (juce::XmlElement::TextFormat().singleLine())));

    auto transportHolder = std::make_unique<TestTransport> (*plugin);
    auto& transport = *transportHolder;
    plugin->prepareToPlay (48000.0, 512);
    transport.set (false, 0.0);
    transport.keepProcessing (true);

    auto window = std::make_unique<HostedWindow> (*plugin);
    ASSERT_TRUE (window->isOpen());
    ASSERT_TRUE (WindowPictures::showsEditPanel (window->waitUntil (WindowPictures::showsEditPanel)));
    ASSERT_TRUE (DesktopWindows::named (stageTitle).isEmpty());

    // The menu's first item.
    ASSERT_TRUE (DesktopWindows::chooseFromContextMenu (window->getWindowId(), header, 0));
    const auto stage = DesktopWindows::waitForOneNamed (stageTitle);
    ASSERT_NE (stage, 0u) << "no stage window named after the song; the windows: " << DesktopWindows::runTool ({ "xwininfo", "-root", "-children" }).value_or ("?");

    // Stopped before the first line, stopped within it, playing on to the last.
    auto shown = waitForStage (stage, [] (const StagePicture& p) { return p.showsLongLineNext(); });
    EXPECT_TRUE (shown.showsLongLineNext()) << "stopped at 0 s: " << shown.current.pixels << " / " << shown.next.pixels;

    transport.set (false, 1.5);
    shown = waitForStage (stage, [] (const StagePicture& p) { return p.showsLongLineThenShort(); });
    EXPECT_TRUE (shown.showsLongLineThenShort()) << "stopped at 1.5 s";

    const auto bounds = DesktopWindows::screenBoundsOf (stage);
    ASSERT_TRUE (bounds.has_value());
    EXPECT_NEAR (shown.current.centre(), bounds->getWidth() / 2.0, bounds->getWidth() * 0.03) << "the line is centred";

    transport.set (true, 3.5);
    shown = waitForStage (stage, [] (const StagePicture& p) { return p.showsShortLineLast(); });
    EXPECT_TRUE (shown.showsShortLineLast()) << "playing at 3.5 s";

    // Full screen and back.
    const auto screen = DesktopWindows::screenBounds();
    ASSERT_TRUE (DesktopWindows::pressKey (stage, "F11"));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return DesktopWindows::screenBoundsOf (stage) == screen; }))
        << DesktopWindows::screenBoundsOf (stage).value_or (juce::Rectangle<int>()).toString();
    shown = waitForStage (stage, [] (const StagePicture& p) { return p.showsShortLineLast(); });
    EXPECT_TRUE (shown.showsShortLineLast()) << "full screen";

    ASSERT_TRUE (DesktopWindows::pressKey (stage, "Escape"));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return DesktopWindows::screenBoundsOf (stage) == bounds; }))
        << DesktopWindows::screenBoundsOf (stage).value_or (juce::Rectangle<int>()).toString();

    // The engineer closes the plug-in window: the singer's stays, and follows the transport.
    window.reset();
    transport.set (true, 1.5);
    shown = waitForStage (stage, [] (const StagePicture& p) { return p.showsLongLineThenShort(); });
    EXPECT_TRUE (shown.showsLongLineThenShort()) << "after the plug-in window closed";
    EXPECT_EQ (DesktopWindows::named (stageTitle).size(), 1);

    // The plug-in is removed: its stage window goes with it.
    transport.keepProcessing (false);
    plugin->releaseResources();
    transportHolder.reset();
    plugin.reset();
    EXPECT_TRUE (DesktopWindows::waitUntilNoneNamed (stageTitle));
}
