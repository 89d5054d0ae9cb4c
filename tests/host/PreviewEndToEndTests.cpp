// Runs the preview host as a user would, with the built bundle and a demo song, and looks at
// what X shows of its window. Needs an X display: the test script runs it under xvfb-run.

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
struct Screenshot
{
    juce::Image image;
    juce::String output;
};

Screenshot runPreview (const juce::StringArray& extraArguments, double afterSeconds)
{
    const auto file = juce::File::createTempFile (".png");
    juce::StringArray arguments { TAMBERLIN_PREVIEW, "--plugin", TAMBERLIN_VST3_BUNDLE, "--lrc", TAMBERLIN_SOURCE_DIR "/examples/lantern-road.lrc",
                                  "--screenshot", file.getFullPathName(), "--after", juce::String (afterSeconds) };
    arguments.addArray (extraArguments);

    juce::ChildProcess preview;
    Screenshot result;

    if (! preview.start (arguments))
    {
        ADD_FAILURE() << "could not start " << TAMBERLIN_PREVIEW;
        return result;
    }

    result.output = preview.readAllProcessOutput();
    EXPECT_TRUE (preview.waitForProcessToFinish (30000));
    EXPECT_EQ (preview.getExitCode(), 0u) << result.output;

    result.image = juce::ImageFileFormat::loadFrom (file);
    file.deleteFile();
    return result;
}

bool near (juce::Colour actual, juce::Colour expected)
{
    return std::abs (actual.getRed() - expected.getRed()) + std::abs (actual.getGreen() - expected.getGreen())
               + std::abs (actual.getBlue() - expected.getBlue())
           <= 6;
}

int brightPixelsIn (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); y += 2)
        for (int x = area.getX(); x < area.getRight(); x += 2)
            if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                ++count;

    return count;
}

const juce::Colour editBackground { 0xff2b2b2b };
const juce::Colour displayBackground { 0xff000000 };

class PreviewEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            FAIL() << "this test needs an X display: run it under xvfb-run -a";
    }
};
} // namespace

TEST_F (PreviewEndToEnd, ShowsTheEditPanelBeforePlaybackHasLastedSixTicks)
{
    const auto shot = runPreview ({ "--play" }, 0.1);
    ASSERT_TRUE (shot.image.isValid()) << shot.output;
    EXPECT_GE (shot.image.getWidth(), 820);
    EXPECT_TRUE (near (shot.image.getPixelAt (3, 3), editBackground)) << shot.image.getPixelAt (3, 3).toString();
}

TEST_F (PreviewEndToEnd, SwitchesToTheDisplayWhilePlayingWithTheSongsLine)
{
    const auto shot = runPreview ({ "--play" }, 1.5);
    ASSERT_TRUE (shot.image.isValid()) << shot.output;
    EXPECT_TRUE (near (shot.image.getPixelAt (3, 3), displayBackground)) << shot.image.getPixelAt (3, 3).toString();
    EXPECT_GT (brightPixelsIn (shot.image, { 0, 0, 820, 590 }), 50) << "the current line is drawn in the light font colour";
}

TEST_F (PreviewEndToEnd, ReturnsToTheEditPanelAfterStop)
{
    const auto shot = runPreview ({ "--play-for", "0.5" }, 2.0);
    ASSERT_TRUE (shot.image.isValid()) << shot.output;
    EXPECT_TRUE (near (shot.image.getPixelAt (3, 3), editBackground)) << shot.image.getPixelAt (3, 3).toString();
}
