// A host may load the VST3 and the LV2 Tamberlin at once: two copies of JUCE, of the text
// libraries' set-up and of fontconfig's tables in one process. Both windows play lines that need
// shaping, side by side, and close in either order.

#include "HostState.h"
#include "HostedPlugin.h"
#include "HostedWindow.h"
#include "TestTransport.h"
#include "WindowPictures.h"

#include <gtest/gtest.h>

using namespace tamberlin::test;

namespace
{
struct BothFormats : ::testing::TestWithParam<bool>
{
};

struct Playing
{
    explicit Playing (const HostedFormat& format, const juce::String& song)
        : plugin (format.createTamberlin()),
          transport (*plugin)
    {
        HostState::writePluginBlock (*plugin, HostState::makeLyricsBlock (song));
        plugin->prepareToPlay (48000.0, 512);
        transport.set (true, 1.0);
        transport.keepProcessing (true);
    }

    ~Playing()
    {
        transport.keepProcessing (false);
        plugin->releaseResources();
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    TestTransport transport;
};

const auto arabicAndHebrew = juce::String::fromUTF8 ("[00:00.50]\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d\n[00:30.00]next");
const auto devanagari = juce::String::fromUTF8 ("[00:00.50]\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87\n[00:30.00]next");
} // namespace

INSTANTIATE_TEST_SUITE_P (ClosingOrder, BothFormats, ::testing::Values (true, false),
                          [] (const ::testing::TestParamInfo<bool>& vst3First) { return std::string (vst3First.param ? "Vst3First" : "Lv2First"); });

TEST_P (BothFormats, PlayShapedLinesSideBySideAndCloseInEitherOrder)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        FAIL() << "this test needs an X display: run it under xvfb-run -a";

    Playing asVst3 (vst3, arabicAndHebrew);
    Playing asLv2 (lv2, devanagari);

    // Side by side, each whole on the screen, so that X can give a picture of each.
    auto vst3Window = std::make_unique<HostedWindow> (*asVst3.plugin, 0, 0);
    auto lv2Window = std::make_unique<HostedWindow> (*asLv2.plugin, 620, 0);
    ASSERT_TRUE (vst3Window->isOpen() && lv2Window->isOpen());
    vst3Window->setSize (600, 500);
    lv2Window->setSize (600, 500);

    EXPECT_TRUE (WindowPictures::showsDisplayWithALine (vst3Window->waitUntil (WindowPictures::showsDisplayWithALine))) << "VST3";
    EXPECT_TRUE (WindowPictures::showsDisplayWithALine (lv2Window->waitUntil (WindowPictures::showsDisplayWithALine))) << "LV2";

    auto& first = GetParam() ? vst3Window : lv2Window;
    auto& second = GetParam() ? lv2Window : vst3Window;
    first.reset();

    EXPECT_TRUE (WindowPictures::showsDisplayWithALine (second->waitUntil (WindowPictures::showsDisplayWithALine)))
        << "the other window plays on";
    second.reset();
}
