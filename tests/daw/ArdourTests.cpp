// Ardour, a real DAW, runs headless through its Lua interpreter with the Dummy audio back end:
// it loads the built plug-in in each format, plays audio through it, saves the session, and
// restores the plug-in's state when the session is opened again.

#include "ArdourSession.h"
#include "HostState.h"
#include "HostedPlugin.h"

#include <gtest/gtest.h>

using namespace tamberlin::test;

namespace
{
const auto lyrics = juce::String::fromUTF8 ("[ti:Saved in Ardour]\n[00:01.00]First line & more\n[00:02.50]Gr\xc3\xbc\xc3\x9f \xe2\x99\xaa");

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& pluginBlock)
{
    if (pluginBlock.getSize() < 9)
        return {};

    return juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (pluginBlock.getData()) + 8, (int) pluginBlock.getSize() - 9));
}

struct Ardour : ::testing::TestWithParam<HostedFormat>
{
};
} // namespace

INSTANTIATE_TEST_SUITE_P (Formats, Ardour, ::testing::ValuesIn (allFormats()),
                          [] (const ::testing::TestParamInfo<HostedFormat>& format) { return std::string (format.param.name); });

TEST_P (Ardour, PlaysThroughSavesAndRestoresTheLyrics)
{
    if (! ArdourSession::isAvailable())
        FAIL() << "Ardour 7 is not installed: bash tools/setup.sh installs it";

    ArdourSession session (GetParam().name, GetParam().bundle().getFolder());

    const auto created = session.create();
    ASSERT_TRUE (created.succeeded) << created.output;
    EXPECT_GE (created.number ("samples checked"), 2 * 3 * 48000) << "three seconds of stereo audio reached the probe\n"
                                                                  << created.output;
    // Bit for bit: whatever differs after the plug-in differed already in what it was given,
    // which is at most the one cycle Ardour sometimes starts without the writer's signal.
    EXPECT_EQ (created.number ("samples changed"), created.number ("samples changed before Tamberlin"))
        << "audio passes through bit for bit\n"
        << created.output;
    EXPECT_EQ (created.number ("first changed cycle"), created.number ("first changed cycle before Tamberlin")) << created.output;
    EXPECT_LE (created.number ("samples changed before Tamberlin"), 2 * 1024) << "one stereo cycle of Ardour's Dummy back end at most\n"
                                                                              << created.output;

    const auto saved = xmlOf (session.readPluginBlock());
    ASSERT_NE (saved, nullptr) << "Ardour saved the plug-in's state";
    EXPECT_EQ (saved->getTagName(), "TamberlinState");

    // Only the lyrics go in; the plug-in writes all nine settings back, so a block saved back
    // with all nine shows that the plug-in itself received the lyrics and saved them.
    ASSERT_TRUE (session.writePluginBlock (HostState::makeLyricsBlock (lyrics)));
    ASSERT_EQ (xmlOf (session.readPluginBlock())->getNumAttributes(), 1);

    const auto reopened = session.reopen();
    ASSERT_TRUE (reopened.succeeded) << reopened.output;

    const auto restored = xmlOf (session.readPluginBlock());
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getStringAttribute ("rawLyricText"), lyrics) << "Ardour saves the lyrics back unchanged";
    EXPECT_EQ (restored->getStringAttribute ("editableTitle"), "Saved in Ardour");
    EXPECT_EQ (restored->getNumAttributes(), 9) << restored->toString();
    EXPECT_EQ (restored->getStringAttribute ("fontColour"), "ffe0e0e0");
}
