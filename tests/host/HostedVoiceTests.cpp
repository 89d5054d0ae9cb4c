// A take sung through each format's hosting, as a DAW plays a vocal track through the plug-in,
// and "Insert Time" pressed late through X: the stamp lands where the singing starts.

#include "DesktopWindows.h"
#include "HostState.h"
#include "HostedPlugin.h"
#include "HostedWindow.h"
#include "MessageLoop.h"
#include "VoiceTakes.h"
#include "WindowPictures.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace tamberlin::test;

namespace
{
struct HostedVoice : ::testing::TestWithParam<HostedFormat>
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

INSTANTIATE_TEST_SUITE_P (Formats, HostedVoice, ::testing::ValuesIn (allFormats()),
                          [] (const ::testing::TestParamInfo<HostedFormat>& format) { return std::string (format.param.name); });

TEST_P (HostedVoice, ALatePressOfInsertTimeLandsWhereTheSingingStarts)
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
        const auto stamp = firstStamp (savedLyricsOf (*plugin));
        return stamp.has_value() && std::abs (*stamp - take->lines[0].start) < 0.03;
    });
    plugin->setPlayHead (nullptr);

    EXPECT_TRUE (landed) << "the first line was stamped " << savedLyricsOf (*plugin).upToFirstOccurrenceOf ("]", true, false)
                         << ", its singing starts at " << take->lines[0].start << " s";
}
