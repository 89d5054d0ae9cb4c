// Runs the preview host as a user would, with the built bundle of each format and a demo song,
// and looks at what X shows of its window: the plug-in follows the host's transport in both.
// Needs an X display: the test script runs it under xvfb-run.

#include "AssertionWatch.h"
#include "DesktopWindows.h"
#include "HostedPlugin.h"
#include "HostedWindow.h"
#include "WindowCapture.h"
#include "WindowChanges.h"
#include "WindowPictures.h"

#include <gtest/gtest.h>

using tamberlin::test::HostedFormat;
using tamberlin::test::WindowPictures;

namespace
{
const juce::String song = TAMBERLIN_SOURCE_DIR "/examples/lantern-road.lrc";

/** The built preview host, or the one TAMBERLIN_PREVIEW names (the installed package's). */
juce::String previewProgram()
{
    return juce::SystemStats::getEnvironmentVariable ("TAMBERLIN_PREVIEW", TAMBERLIN_PREVIEW);
}

// Only a preview that never shows what is waited for takes this long.
constexpr juce::uint32 ceilingMs = 30000;

/** How a program that was run to its end ended. */
struct Ended
{
    bool ended = false;
    juce::uint32 exitCode = 0;
    juce::String output;
};

/** Runs a program that prints little, and ends it if it is still running at the ceiling. */
Ended runToEnd (const juce::StringArray& command)
{
    juce::ChildProcess process;

    if (! process.start (command))
        return {};

    // Waited for before its output is read, which would block for as long as the program runs.
    if (! process.waitForProcessToFinish ((int) ceilingMs))
    {
        process.kill();
        return {};
    }

    const auto output = process.readAllProcessOutput();
    return { true, process.getExitCode(), output };
}

/** Whether the preview's output tells of an assertion of JUCE's: the preview and the plug-in it
    loads log them, where built to, and the test does not see that output otherwise. */
bool firedAnAssertion (const juce::String& output) { return tamberlin::test::AssertionWatch::reportsAnUnexpectedAssertion (output); }

/** The preview host, playing the demo song, looked at and clicked through X as a user would. */
class RunningPreview
{
public:
    explicit RunningPreview (const juce::File& bundle)
    {
        // The window of a preview that a test before this one ended may still be on the display
        // for a moment, under the same name, and going.
        const auto earlier = windowsNamedLikeThePreview();
        started = preview.start (juce::StringArray { previewProgram(), "--plugin", bundle.getFullPathName(), "--lrc", song, "--play" });

        if (started)
            window = findWindow (earlier);
    }

    ~RunningPreview() { preview.kill(); }

    /** Ends the preview and gives what it printed. */
    juce::String stop()
    {
        preview.kill();
        return started ? preview.readAllProcessOutput() : juce::String();
    }

    bool isRunning() const { return started && window.isNotEmpty(); }

    unsigned long windowId() const { return (unsigned long) window.getLargeIntValue(); }

    // Not ImageMagick's import: on a busy machine it was seen waiting for an X event for ever.
    juce::Image picture() const { return WindowCapture::capture ((unsigned long) window.getLargeIntValue()); }

    /** Takes pictures until one satisfies `shows`; that one, or the last one at the ceiling. */
    juce::Image waitUntil (std::function<bool (const juce::Image&)> shows) const
    {
        const auto deadline = juce::Time::getMillisecondCounter() + ceilingMs;
        WindowChanges changes ((unsigned long) window.getLargeIntValue());

        for (;;)
        {
            // Forgotten before the picture, so that whatever is drawn after it is waited for.
            changes.reset();
            auto image = picture();
            const auto now = juce::Time::getMillisecondCounter();

            if (shows (image) || now > deadline)
                return image;

            // A window not shown yet gives no picture; its mapping may come without a change
            // to report, so it is looked at again a tenth of a second later at most.
            const auto left = (int) (deadline - now);
            changes.waitForChange (image.isValid() ? left : juce::jmin (100, left));
        }
    }

    /** Clicks the Play/Stop button at the left end of the transport bar below the plug-in; false
        when xdotool could not. */
    bool clickPlayButton (const juce::Image& current) const
    {
        if (! current.isValid())
            return false;

        return tamberlin::test::DesktopWindows::click (windowId(), { 40, current.getHeight() - 20 }, 1);
    }

private:
    /** The preview's window, searched for until it shows or the preview ends. One search with
        xdotool's --sync was seen giving up after a second on a busy machine, when a window it
        was looking at went away during the search. */
    juce::String findWindow (const juce::StringArray& earlier)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + ceilingMs;

        while (juce::Time::getMillisecondCounter() < deadline && preview.isRunning())
        {
            for (const auto& found : windowsNamedLikeThePreview())
                if (! earlier.contains (found))
                    return found;

            juce::Thread::sleep (50);
        }

        return {};
    }

    static juce::StringArray windowsNamedLikeThePreview() { return tamberlin::test::DesktopWindows::named ("^Tamberlin Preview$"); }

    juce::ChildProcess preview;
    bool started = false;
    juce::String window;
};

class PreviewEndToEnd : public ::testing::TestWithParam<HostedFormat>
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            FAIL() << "this test needs an X display: run it under xvfb-run -a";
    }

    juce::String bundle() const { return GetParam().bundle().getFolder().getFullPathName(); }
};
} // namespace

INSTANTIATE_TEST_SUITE_P (Formats, PreviewEndToEnd, ::testing::ValuesIn (tamberlin::test::allFormats()),
                          [] (const ::testing::TestParamInfo<HostedFormat>& format) { return std::string (format.param.name); });

// Through VST3 only. JUCE's LV2 host lets an LV2 window draw itself only from its idle calls,
// which also run the window's timer: on a machine with both cores busy its first picture came
// 1.4 to 2 s after it opened, long after the six ticks that switch to the display, so no picture
// of that window can show the mode it opened in. The opening mode is the editor's own, whatever
// the format; the LV2 window's following of the transport is the next test's.
TEST (PreviewEndToEndVst3, OpensInTheEditPanelEvenWhileTheHostPlays)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        FAIL() << "this test needs an X display: run it under xvfb-run -a";

    // The preview takes its picture in the same turn of its message loop in which it first sees
    // the window painted, so the plug-in's timers, which that loop runs, cannot tick in between.
    const auto file = juce::File::createTempFile (".png");
    const auto result = runToEnd ({ previewProgram(), "--plugin", tamberlin::test::vst3.bundle().getFolder().getFullPathName(), "--lrc",
                                    song, "--play", "--screenshot", file.getFullPathName() });
    ASSERT_TRUE (result.ended) << "the preview did not start, or was still running after " << ceilingMs << " ms";
    EXPECT_EQ (result.exitCode, 0u) << result.output;
    const auto& output = result.output;

    const auto shot = juce::ImageFileFormat::loadFrom (file);
    file.deleteFile();
    ASSERT_TRUE (shot.isValid()) << output;
    EXPECT_GE (shot.getWidth(), 820);
    EXPECT_TRUE (WindowPictures::showsEditPanel (shot)) << shot.getPixelAt (3, 3).toString();
    EXPECT_FALSE (firedAnAssertion (output)) << output;
}

TEST_P (PreviewEndToEnd, ShowsTheEditPanelAsItOpensWithoutPlaying)
{
    const auto file = juce::File::createTempFile (".png");
    const auto result = runToEnd ({ previewProgram(), "--plugin", bundle(), "--lrc", song, "--screenshot", file.getFullPathName() });
    ASSERT_TRUE (result.ended) << "the preview did not start, or was still running after " << ceilingMs << " ms";
    EXPECT_EQ (result.exitCode, 0u) << result.output;

    const auto shot = juce::ImageFileFormat::loadFrom (file);
    file.deleteFile();
    ASSERT_TRUE (shot.isValid()) << result.output;
    EXPECT_TRUE (WindowPictures::showsEditPanel (shot)) << shot.getPixelAt (3, 3).toString();
    EXPECT_GT (WindowPictures::brightPixelsIn (shot, { 0, 0, 820, 300 }), 100) << "the panel's labels and fields are drawn";
    EXPECT_FALSE (firedAnAssertion (result.output)) << result.output;
}

TEST_P (PreviewEndToEnd, SwitchesToTheDisplayWhilePlayingAndBackAfterStop)
{
    RunningPreview preview ((juce::File) bundle());
    ASSERT_TRUE (preview.isRunning());

    const auto playing = preview.waitUntil (WindowPictures::showsDisplayWithALine);
    ASSERT_TRUE (WindowPictures::showsDisplayWithALine (playing)) << "the display is reached while the song plays: "
                                                                  << (playing.isValid() ? playing.getPixelAt (3, 3).toString() : "no picture");

    ASSERT_TRUE (preview.clickPlayButton (playing));

    const auto stopped = preview.waitUntil (WindowPictures::showsEditPanel);
    EXPECT_TRUE (WindowPictures::showsEditPanel (stopped)) << (stopped.isValid() ? stopped.getPixelAt (3, 3).toString() : "no picture");

    const auto output = preview.stop();
    EXPECT_FALSE (firedAnAssertion (output)) << output;
}

TEST_P (PreviewEndToEnd, OpensTheStageWindowFromTheDisplaysMenuAndItFollowsPlayAndStop)
{
    using tamberlin::test::DesktopWindows;
    const juce::String stageTitle = "^Lantern Road - Tamberlin$";

    RunningPreview preview ((juce::File) bundle());
    ASSERT_TRUE (preview.isRunning());
    const auto playing = preview.waitUntil (WindowPictures::showsDisplayWithALine);
    ASSERT_TRUE (WindowPictures::showsDisplayWithALine (playing));

    ASSERT_TRUE (DesktopWindows::chooseFromContextMenu (preview.windowId(), { 400, 200 }, 0));
    const auto stage = DesktopWindows::waitForOneNamed (stageTitle);
    ASSERT_NE (stage, 0u) << "no stage window named after the song";

    // A line in the light font colour on the display's background, while playing and after stop.
    const auto showsALine = [] (const juce::Image& image) {
        return image.isValid() && WindowPictures::near (image.getPixelAt (2, 2), WindowPictures::displayBackground)
               && WindowPictures::brightPixelsIn (image, image.getBounds().withTrimmedBottom (image.getHeight() / 4)) > 50;
    };

    auto shown = tamberlin::test::waitForPicture (stage, showsALine);
    EXPECT_TRUE (showsALine (shown)) << "while playing";

    ASSERT_TRUE (preview.clickPlayButton (preview.waitUntil (WindowPictures::showsDisplayWithALine)));
    EXPECT_TRUE (WindowPictures::showsEditPanel (preview.waitUntil (WindowPictures::showsEditPanel)));
    shown = tamberlin::test::waitForPicture (stage, showsALine);
    EXPECT_TRUE (showsALine (shown)) << "stopped: the line where the song stands";
    EXPECT_EQ (DesktopWindows::named (stageTitle).size(), 1) << "still open while the plug-in window shows the edit panel";

    const auto output = preview.stop();
    EXPECT_TRUE (DesktopWindows::waitUntilNoneNamed (stageTitle));
    EXPECT_FALSE (firedAnAssertion (output)) << output;
}

TEST (PreviewCommandLine, ExitsWithTheStatusItsManualPageGives)
{
    struct Case
    {
        juce::StringArray arguments;
        juce::uint32 status;
        const char* says;
    };

    const auto plugin = tamberlin::test::vst3.bundle().getFolder().getFullPathName();

    const std::vector<Case> cases {
        { { "--bogus" }, 2, "unknown or incomplete argument: --bogus" },
        { { "--from" }, 2, "unknown or incomplete argument: --from" },
        { { "--after", "-1" }, 2, "--after needs a number of seconds" },
        { { "--plugin", plugin, "--lrc", "/nonexistent/song.lrc" }, 1, "no file at /nonexistent/song.lrc" },
        { { "--plugin", "/nonexistent/Tamberlin.vst3" }, 1, "no plug-in bundle at /nonexistent/Tamberlin.vst3" },
    };

    for (const auto& c : cases)
    {
        juce::StringArray command { previewProgram() };
        command.addArray (c.arguments);

        const auto result = runToEnd (command);
        ASSERT_TRUE (result.ended) << command.joinIntoString (" ") << " did not start, or was still running after " << ceilingMs << " ms";
        EXPECT_EQ (result.exitCode, c.status) << command.joinIntoString (" ") << "\n"
                                              << result.output;
        EXPECT_TRUE (result.output.contains (c.says)) << result.output;
        EXPECT_FALSE (firedAnAssertion (result.output)) << result.output;
    }
}

// The previous test's preview window can be gone between the search and the watch.
TEST (WindowChanges, AWindowAlreadyGoneIsNotWatchedAndTheTestGoesOn)
{
    const WindowChanges changes (0x1fffffff);
    EXPECT_FALSE (changes.isWatching());
}
