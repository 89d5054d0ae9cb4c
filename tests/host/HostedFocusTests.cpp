// The keyboard in the plug-in's window, in each format's hosting: each field the singer clicks
// takes what is typed next, and shows that it has the keyboard, with the host's window taking
// the keyboard after the click or not; the stage window's key works from the display. Each test runs again on an X server of its own
// (OwnXServer), with openbox, where a click reaches the plug-in only after the window manager
// has given the keyboard to the host's window, and without a window manager.

#include "DesktopWindows.h"
#include "HostState.h"
#include "HostedPlugin.h"
#include "HostedWindow.h"
#include "MessageLoop.h"
#include "OwnXServer.h"
#include "TestTransport.h"
#include "WindowPictures.h"

#include <gtest/gtest.h>

using namespace tamberlin::test;

namespace
{
/** A format's hosting, whether the host's window takes the keyboard after each click, and
    whether a window manager runs. */
using Case = std::tuple<HostedFormat, HostedWindow::AfterTheClick, bool>;

struct HostedFocus : ::testing::TestWithParam<Case>
{
};

struct HostedDisplayKeys : ::testing::TestWithParam<FormatOnDesktop>
{
};

/** A field of the edit panel where the window opens at its first size, and what is typed there. */
struct Field
{
    const char* name;
    juce::Rectangle<int> bounds;
    const char* typed;
};

// The panel's layout at 820 x 670: the song row, the size box, the lyrics box.
const Field title { "Title", { 62, 86, 180, 32 }, "le" };
const Field artist { "Artist", { 297, 86, 180, 32 }, "ist" };
const Field album { "Album", { 532, 86, 180, 32 }, "bum" };
const Field size { "Size", { 266, 166, 70, 32 }, "24" };
const Field lyrics { "Lyrics", { 10, 302, 800, 358 }, " sung" };

/** The focus outline's colour. */
const juce::Colour accent { 0xff5aa9e6 };

/** How much of a field's edge, one pixel in from its bounds, is drawn in the focus outline's
    colour: all of it in the field that has the keyboard, none in the others. */
double outlinedShare (const juce::Image& picture, juce::Rectangle<int> bounds)
{
    const auto edge = bounds.reduced (1);
    auto outlined = 0, all = 0;

    const auto look = [&] (int x, int y) {
        ++all;
        outlined += WindowPictures::near (picture.getPixelAt (x, y), accent) ? 1 : 0;
    };

    for (auto x = edge.getX(); x < edge.getRight(); ++x)
    {
        look (x, edge.getY());
        look (x, edge.getBottom() - 1);
    }

    for (auto y = edge.getY(); y < edge.getBottom(); ++y)
    {
        look (edge.getX(), y);
        look (edge.getRight() - 1, y);
    }

    return (double) outlined / all;
}

/** The song as the host would save it now: the fields, the size and the lyric text. */
juce::String savedSong (juce::AudioPluginInstance& plugin)
{
    const auto block = HostState::readPluginBlock (plugin);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());

    if (xml == nullptr)
        return "no state";

    return "Title " + xml->getStringAttribute ("editableTitle") + " | Artist " + xml->getStringAttribute ("editableArtist") + " | Album "
           + xml->getStringAttribute ("editableAlbum") + " | Size " + xml->getStringAttribute ("editFontSize") + " | Lyrics "
           + xml->getStringAttribute ("rawLyricText").replace ("\n", "/");
}
} // namespace

INSTANTIATE_TEST_SUITE_P (Formats, HostedFocus,
                          ::testing::Combine (::testing::ValuesIn (allFormats()),
                                              ::testing::Values (HostedWindow::AfterTheClick::pluginDecides, HostedWindow::AfterTheClick::hostTakesTheKeyboard),
                                              ::testing::Values (false, true)),
                          [] (const ::testing::TestParamInfo<Case>& c) {
                              return std::string (std::get<0> (c.param).name)
                                     + (std::get<1> (c.param) == HostedWindow::AfterTheClick::hostTakesTheKeyboard ? "WithTheHostTakingTheKeyboard" : "")
                                     + (std::get<2> (c.param) ? "UnderOpenbox" : "WithoutAWindowManager");
                          });

TEST_P (HostedFocus, EachFieldClickedTakesWhatIsTypedNextAndShowsItHasTheKeyboard)
{
    const auto [format, afterTheClick, withWindowManager] = GetParam();

    if (OwnXServer::runCurrentTestOnAServerOfItsOwn ({ juce::Point<int> (1280, 800) }, withWindowManager))
        return;

    auto plugin = format.createTamberlin();
    HostState::writePluginBlock (*plugin, HostState::makeLyricsBlock ("[ti:Tit]\n[ar:Art]\n[al:Al]\n[00:01.00]A line"));

    HostedWindow window (*plugin);
    ASSERT_TRUE (window.isOpen());
    ASSERT_TRUE (WindowPictures::showsEditPanel (window.waitUntil (WindowPictures::showsEditPanel)));

    const Field* const outlinedFields[] = { &title, &artist, &album, &lyrics };

    // Each click goes to another field than the one before, every field in turn and back to the
    // first; what was typed into the size box counts once it is left. The lyrics box is clicked
    // below its text, so that its caret goes to the end.
    struct Step
    {
        const Field& field;
        juce::Point<int> where;
        const char* song;
    };

    const Step steps[] = {
        { title, title.bounds.getCentre(), "Title Title | Artist Art | Album Al | Size 16.0 | Lyrics [ti:Title]/[ar:Art]/[al:Al]/[00:01.00]A line" },
        { artist, artist.bounds.getCentre(), "Title Title | Artist Artist | Album Al | Size 16.0 | Lyrics [ti:Title]/[ar:Artist]/[al:Al]/[00:01.00]A line" },
        { album, album.bounds.getCentre(), "Title Title | Artist Artist | Album Album | Size 16.0 | Lyrics [ti:Title]/[ar:Artist]/[al:Album]/[00:01.00]A line" },
        { size, size.bounds.getCentre().translated (-10, 0), "Title Title | Artist Artist | Album Album | Size 16.0 | Lyrics [ti:Title]/[ar:Artist]/[al:Album]/[00:01.00]A line" },
        { lyrics, { 400, 600 }, "Title Title | Artist Artist | Album Album | Size 24.0 | Lyrics [ti:Title]/[ar:Artist]/[al:Album]/[00:01.00]A line sung" },
        { title, title.bounds.getCentre(), "Title Titlele | Artist Artist | Album Album | Size 24.0 | Lyrics [ti:Titlele]/[ar:Artist]/[al:Album]/[00:01.00]A line sung" },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String ("typed into ") + step.field.name);
        ASSERT_TRUE (window.clickAndType (step.where, step.field.typed, afterTheClick)) << "the keyboard never reached the plug-in's window";

        // The typing lands in the field clicked and nowhere else.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return savedSong (*plugin) == step.song; })) << savedSong (*plugin);

        // The field clicked draws the focus outline, and no other field does.
        const auto shown = window.waitUntil ([&] (const juce::Image& picture) {
            for (const auto* field : outlinedFields)
                if ((outlinedShare (picture, field->bounds) > 0.9) != (field == &step.field))
                    return false;

            return true;
        });

        for (const auto* field : outlinedFields)
            EXPECT_EQ (outlinedShare (shown, field->bounds) > 0.9, field == &step.field)
                << field->name << "'s edge, " << juce::roundToInt (100.0 * outlinedShare (shown, field->bounds)) << " % in the outline's colour";
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedDisplayKeys, allFormatsOnDesktops(), nameOf);

TEST_P (HostedDisplayKeys, TheStageWindowsKeyOpensAndClosesItFromTheDisplay)
{
    const auto [format, withWindowManager] = GetParam();

    if (OwnXServer::runCurrentTestOnAServerOfItsOwn ({ juce::Point<int> (1600, 900) }, withWindowManager))
        return;

    constexpr auto stageTitle = "^Keys - Tamberlin$";
    const juce::Point<int> onTheDisplay { 400, 300 };

    auto plugin = format.createTamberlin();
    HostState::writePluginBlock (*plugin, HostState::makeLyricsBlock ("[ti:Keys]\n[00:00.00]The first line\n[00:30.00]The second"));

    TestTransport transport (*plugin);
    plugin->prepareToPlay (48000.0, 512);
    transport.set (false, 1.0);
    transport.keepProcessing (true);

    HostedWindow window (*plugin);
    ASSERT_TRUE (window.isOpen());
    ASSERT_TRUE (WindowPictures::showsEditPanel (window.waitUntil (WindowPictures::showsEditPanel)));

    // The keyboard in the lyrics as the host plays: the display that takes the window's place
    // takes the key.
    ASSERT_TRUE (window.clickAndPress (lyrics.bounds.getCentre(), "End"));
    transport.set (true, 1.0);
    ASSERT_TRUE (WindowPictures::showsDisplayWithALine (window.waitUntil (WindowPictures::showsDisplayWithALine)));
    ASSERT_TRUE (DesktopWindows::runTool ({ "xdotool", "key", "ctrl+shift+l" }).has_value());
    EXPECT_NE (DesktopWindows::waitForOneNamed (stageTitle), 0u) << "the key opens the stage window from the display it switched to";

    // Clicked, the display takes the key, which closes the stage window and opens it again.
    for (const auto shouldBeOpen : { false, true })
    {
        ASSERT_TRUE (window.clickAndPress (onTheDisplay, "ctrl+shift+l"));

        if (shouldBeOpen)
            EXPECT_NE (DesktopWindows::waitForOneNamed (stageTitle), 0u) << "opened from the display clicked";
        else
            EXPECT_TRUE (DesktopWindows::waitUntilNoneNamed (stageTitle)) << "closed from the display clicked";
    }

    transport.keepProcessing (false);
    plugin->releaseResources();
}
