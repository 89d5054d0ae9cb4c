// The text libraries cost a host nothing until text needs them: an instance that plays and
// saves without a window, or whose window draws only Latin text, loads none of Pango, HarfBuzz
// or FriBidi; a line that needs shaping loads them. Each format is checked in a process of its
// own, as whatever an earlier test loaded stays loaded.

#include "HostState.h"
#include "HostedPlugin.h"
#include "HostedWindow.h"
#include "TestTransport.h"
#include "WindowPictures.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tamberlin::test;

namespace
{
const char* const inFreshProcess = "TAMBERLIN_TEST_IN_FRESH_PROCESS";

/** The text libraries now mapped into this process, by file name. */
juce::StringArray loadedTextLibraries()
{
    juce::StringArray maps, loaded;
    maps.addLines (juce::File ("/proc/self/maps").loadFileAsString());

    for (const auto* name : { "libpango-1.0.so", "libpangoft2-1.0.so", "libharfbuzz.so", "libfribidi.so" })
        for (const auto& line : maps)
            if (line.contains ("/" + juce::String (name)))
            {
                loaded.add (name);
                break;
            }

    return loaded;
}

/** Runs the current test again in a process of its own, and fails where it fails there. */
void runInFreshProcess()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto filter = juce::String (test->test_suite_name()) + "." + test->name();

    setenv (inFreshProcess, "1", 1);
    juce::ChildProcess child;
    const auto started = child.start (juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                                          "--gtest_filter=" + filter });
    unsetenv (inFreshProcess);
    ASSERT_TRUE (started);

    const auto output = child.readAllProcessOutput();
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
}

const auto latinSong = juce::String ("[ti:Latin]\n[00:00.50]Count us in, the road is dark and long\n[00:30.00]The tune is something only walking feet can find\n");
const auto arabicLine = juce::String::fromUTF8 ("[00:00.50]\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd8\xa8\xd8\xa7\xd9\x84\xd8\xb7\xd8\xb1\xd9\x8a\xd9\x82\n");
} // namespace

class TextLibraryLoading : public ::testing::TestWithParam<HostedFormat>
{
};

INSTANTIATE_TEST_SUITE_P (Formats, TextLibraryLoading, ::testing::ValuesIn (allFormats()),
                          [] (const ::testing::TestParamInfo<HostedFormat>& format) { return std::string (format.param.name); });

TEST_P (TextLibraryLoading, NoneLoadsUntilALineNeedsShaping)
{
    if (std::getenv (inFreshProcess) == nullptr)
        return runInFreshProcess();

    ASSERT_EQ (loadedTextLibraries().joinIntoString (", ").toStdString(), "") << "the test program itself loads none";

    auto plugin = GetParam().createTamberlin();
    HostState::writePluginBlock (*plugin, HostState::makeLyricsBlock (latinSong));
    TestTransport transport (*plugin);
    plugin->prepareToPlay (48000.0, 512);
    transport.set (true, 1.0);

    for (int block = 0; block < 20; ++block)
        transport.processBlock();

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    EXPECT_EQ (loadedTextLibraries().joinIntoString (", ").toStdString(), "") << "an instance without a window, playing and saved";

    transport.set (false, 1.0);
    transport.keepProcessing (true);

    {
        HostedWindow window (*plugin);
        ASSERT_TRUE (window.isOpen());
        const auto shown = window.waitUntil (WindowPictures::showsEditPanel);
        ASSERT_TRUE (WindowPictures::showsEditPanel (shown));
        EXPECT_EQ (loadedTextLibraries().joinIntoString (", ").toStdString(), "") << "an edit panel of Latin text";

        transport.keepProcessing (false);
        HostState::writePluginBlock (*plugin, HostState::makeLyricsBlock (arabicLine));
        transport.set (true, 1.0);
        transport.keepProcessing (true);
        const auto playing = window.waitUntil (WindowPictures::showsDisplayWithALine);
        EXPECT_TRUE (WindowPictures::showsDisplayWithALine (playing));
    }

    transport.keepProcessing (false);
    plugin->releaseResources();

    EXPECT_TRUE (loadedTextLibraries().contains ("libpango-1.0.so")) << "an Arabic line on the display";
    EXPECT_TRUE (loadedTextLibraries().contains ("libharfbuzz.so"));
}
