// A host may unload Tamberlin when its last instance goes and load it again later, any number
// of times. Each round here draws lines that need the text libraries (Arabic, Hebrew,
// Devanagari) on the display and in a stage window opened from its menu, shares the stage with
// phones from the same menu, closes the plug-in window and frees the instance with the stage
// window still open and the stage shared, checks that the module (and the stage window, the
// server and its library) really left the process and that nothing listens, and loads it again:
// whatever the plug-in left behind in a library that stays loaded would break the next round.

#include "DesktopWindows.h"
#include "HostState.h"
#include "HostedPlugin.h"
#include "HostedWindow.h"
#include "ListeningSockets.h"
#include "MessageLoop.h"
#include "TestTransport.h"
#include "Vst3ModuleHost.h"
#include "WindowPictures.h"

#include <gtest/gtest.h>

using namespace tamberlin::test;

namespace
{
constexpr int rounds = 3;

// The first line, current at one second, mixes the three scripts; so does the next.
const auto shapedSong = juce::String::fromUTF8 ("[ti:Reload]\n"
                                                "[00:00.50]\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d "
                                                "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87\n"
                                                "[00:30.00]\xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d \xd8\xb9\xd8\xa7\xd9\x84\xd9\x85 "
                                                "\xe0\xa4\xa6\xe0\xa5\x81\xe0\xa4\xa8\xe0\xa4\xbf\xe0\xa4\xaf\xe0\xa4\xbe\n");

bool needsDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

constexpr auto reloadStageTitle = "^Reload - Tamberlin$";

/** Opens the stage window from the menu of the display shown in window `id`, as a singer does. */
bool openStageWindowFrom (unsigned long id)
{
    return DesktopWindows::chooseFromContextMenu (id, { 400, 120 }, 0) && DesktopWindows::waitForOneNamed (reloadStageTitle) != 0;
}

constexpr auto sharingTitle = "^Stage on a Phone or Tablet$";

/** Shares the stage from the menu of the display shown in window `id` ("Stage on a Phone or
    Tablet...", below the stage window's three items and a separator). */
bool shareStageFrom (unsigned long id)
{
    return DesktopWindows::chooseFromContextMenu (id, { 400, 120 }, 3, 1) && DesktopWindows::waitForOneNamed (sharingTitle) != 0;
}

const juce::File civetweb ("/usr/lib/x86_64-linux-gnu/libcivetweb.so.1");
} // namespace

TEST (Reload, TheLv2ModuleLeavesTheProcessAndComesBackThroughJucesHosting)
{
    if (! needsDisplay())
        FAIL() << "this test needs an X display: run it under xvfb-run -a";

    const auto binary = lv2.bundle().getBinary();

    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round + 1));

        {
            auto plugin = lv2.createTamberlin();
            HostState::writePluginBlock (*plugin, HostState::makeLyricsBlock (shapedSong));
            ASSERT_TRUE (isMappedIntoProcess (binary));

            TestTransport transport (*plugin);
            plugin->prepareToPlay (48000.0, 512);
            transport.set (true, 1.0);
            transport.keepProcessing (true);

            {
                HostedWindow window (*plugin);
                ASSERT_TRUE (window.isOpen());
                const auto shown = window.waitUntil (WindowPictures::showsDisplayWithALine);
                EXPECT_TRUE (WindowPictures::showsDisplayWithALine (shown)) << "the shaped line is on the display";
                EXPECT_TRUE (openStageWindowFrom (window.getWindowId()));
                EXPECT_TRUE (shareStageFrom (window.getWindowId()));
                EXPECT_TRUE (ListeningSockets::ofThisProcess()) << "shared from the menu";
                EXPECT_TRUE (isMappedIntoProcess (civetweb.getLinkedTarget()));
            }

            EXPECT_EQ (DesktopWindows::named (reloadStageTitle).size(), 1) << "the stage window outlives the plug-in window";
            transport.keepProcessing (false);
            plugin->releaseResources();
        }

        EXPECT_TRUE (runMessageLoopUntil ([&binary] { return ! isMappedIntoProcess (binary); }))
            << "the module stays loaded after its last instance went";
        EXPECT_TRUE (DesktopWindows::waitUntilNoneNamed (reloadStageTitle));
        EXPECT_TRUE (DesktopWindows::waitUntilNoneNamed (sharingTitle));
        EXPECT_FALSE (ListeningSockets::ofThisProcess()) << "the instance freed, nothing listens";
        EXPECT_FALSE (isMappedIntoProcess (civetweb.getLinkedTarget())) << "the server's library left with the module";
    }
}

TEST (Reload, TheVst3ModuleLeavesTheProcessAndComesBackThroughItsEntryPoints)
{
    if (! needsDisplay())
        FAIL() << "this test needs an X display: run it under xvfb-run -a";

    const auto binary = vst3.bundle().getBinary();

    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round + 1));

        {
            Vst3Module module (binary);
            ASSERT_EQ (module.getError(), "");

            Vst3Instance instance (module);
            ASSERT_EQ (instance.getError(), "");
            ASSERT_TRUE (instance.setState (HostState::makeLyricsBlock (shapedSong)));
            ASSERT_TRUE (instance.openWindow());

            instance.keepProcessing (true, true, 1.0);
            const auto shown = waitForPicture (instance.getWindowId(), WindowPictures::showsDisplayWithALine);
            EXPECT_TRUE (WindowPictures::showsDisplayWithALine (shown)) << "the shaped line is on the display";
            EXPECT_TRUE (openStageWindowFrom (instance.getWindowId()));
            EXPECT_TRUE (shareStageFrom (instance.getWindowId()));
            EXPECT_TRUE (ListeningSockets::ofThisProcess()) << "shared from the menu";
            EXPECT_TRUE (isMappedIntoProcess (civetweb.getLinkedTarget()));

            instance.keepProcessing (false);
            instance.closeWindow();
            EXPECT_EQ (DesktopWindows::named (reloadStageTitle).size(), 1) << "the stage window outlives the plug-in window";
        }

        EXPECT_FALSE (isMappedIntoProcess (binary)) << "the module stays loaded after ModuleExit and dlclose";
        EXPECT_TRUE (DesktopWindows::waitUntilNoneNamed (reloadStageTitle));
        EXPECT_TRUE (DesktopWindows::waitUntilNoneNamed (sharingTitle));
        EXPECT_FALSE (ListeningSockets::ofThisProcess()) << "the instance freed, nothing listens";
        EXPECT_FALSE (isMappedIntoProcess (civetweb.getLinkedTarget())) << "the server's library left with the module";
    }
}
