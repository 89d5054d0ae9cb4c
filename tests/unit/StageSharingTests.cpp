// The stage shared with phones and tablets, end to end: an instance shares it, the address the
// window shows (as text and as a QR code) opens it in a real browser over the loopback network,
// and what the page shows follows the transport as the plug-in's own stage does.

#include "HeadlessChromium.h"
#include "ListeningSockets.h"
#include "MessageLoop.h"
#include "PacedHost.h"
#include "ScopedSettingsFolder.h"
#include "ShareAddress.h"
#include "ShareToken.h"
#include "StageSharing.h"
#include "TamberlinAudioProcessor.h"
#include "TamberlinAudioProcessorEditor.h"
#include "TestTransport.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using tamberlin::test::HeadlessChromium;
using tamberlin::test::ListeningSockets;
using tamberlin::test::runMessageLoopUntil;
using tamberlin::test::ScopedSettingsFolder;
using tamberlin::test::TestTransport;

namespace
{
// The lines start at 1, 5, 20, 24 and 28 seconds. The 15 seconds between the second and the third
// are the break that has a count-in; the last two lines are Hebrew and Chinese, written as UTF-8
// bytes.
constexpr auto phoneSong = "[ti:Phone Song]\n[00:01.00]first line\n[00:05.00]second line\n[00:20.00]after the break\n"
                           "[00:24.00]\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d\n[00:28.00]\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xb8\x96\xe7\x95\x8c\n";

/** The address shared, on the loopback network the tests may reach. */
juce::String loopbackUrl (const StageSharing::Address& address)
{
    const auto url = juce::String (address.url);
    return "http://127.0.0.1:" + juce::String (address.port) + url.fromFirstOccurrenceOf (juce::String (address.port), false, false);
}

/** A user whose sharing address keeps its own port, apart from other tests' servers. */
struct SharingUser
{
    explicit SharingUser (int port)
    {
        // `folder` is already constructed when this body runs, so the address is saved in the
        // temporary settings, ready before anything is shared.
        ShareAddress kept { ShareToken::make(), port, {} };
        kept.save();
    }

    ScopedSettingsFolder folder;
};

/** Fonts fontconfig knows that have every character of `text`. */
juce::StringArray familiesCovering (const juce::String& text)
{
    juce::StringArray families;
    auto* charset = FcCharSetCreate();

    // Spaces are left out, so that they do not decide which fonts count as covering the text.
    for (auto c : text)
        if (! juce::CharacterFunctions::isWhitespace (c))
            FcCharSetAddChar (charset, (FcChar32) c);

    // A character set in the pattern makes fontconfig list only fonts that have all of its
    // characters, not just some.
    auto* pattern = FcPatternCreate();
    FcPatternAddCharSet (pattern, FC_CHARSET, charset);
    // Asks for the family names alone; the null pointer ends the variable argument list.
    auto* properties = FcObjectSetBuild (FC_FAMILY, nullptr);

    if (auto* fonts = FcFontList (nullptr, pattern, properties))
    {
        for (int i = 0; i < fonts->nfont; ++i)
        {
            FcChar8* family = nullptr;

            // A font can have several family names, for instance in different languages, and the
            // browser may report any of them, so all are collected.
            for (int n = 0; FcPatternGetString (fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n)
                families.addIfNotAlreadyThere (juce::String::fromUTF8 ((const char*) family));
        }

        // The names belong to the font set, so they are copied into juce::String before it is
        // destroyed.
        FcFontSetDestroy (fonts);
    }

    FcObjectSetDestroy (properties);
    FcPatternDestroy (pattern);
    FcCharSetDestroy (charset);
    return families;
}

/** A network between the page and the server that can drop, as Wi-Fi does: while dropped,
    nothing passes either way and new connections wait unanswered; nothing is closed. */
class WifiBetween
{
public:
    explicit WifiBetween (int serverPort)
        : server (serverPort)
    {
        // The address's port stays 0, which lets the system choose a free one; getsockname then
        // reads back which it was.
        listener = ::socket (AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        socklen_t size = sizeof (address);

        // If any of the three calls fails, ownPort stays 0, which the test checks before using the
        // relay.
        if (bind (listener, reinterpret_cast<sockaddr*> (&address), size) == 0 && listen (listener, 16) == 0
            && getsockname (listener, reinterpret_cast<sockaddr*> (&address), &size) == 0)
            ownPort = ntohs (address.sin_port);

        // Started last, when the listener is set up, because the thread uses it at once.
        carrier = std::thread ([this] { carry(); });
    }

    ~WifiBetween()
    {
        // The thread is stopped and joined before anything is closed: until then it polls these
        // sockets and changes `links`. It notices within one wait of about 20 ms.
        running = false;
        carrier.join();
        close (listener);

        // Connections that ended earlier are -1 and already closed.
        for (const auto& [a, b] : links)
            if (a >= 0)
            {
                close (a);
                close (b);
            }
    }

    int port() const noexcept { return ownPort; }

    // Takes effect at the thread's next look at the flag. Nothing is closed, so neither end is
    // told, and bytes sent meanwhile wait in the system's buffers until the network is back.
    void drop (bool dropped) { down = dropped; }

private:
    void carry()
    {
        while (running)
        {
            // Rebuilt on each turn: the listener at 0, then two entries for each link, so link 0
            // is at 1 and 2 and link 1 at 3 and 4.
            std::vector<pollfd> waiting { { listener, POLLIN, 0 } };

            if (! down)
                for (const auto& [a, b] : links)
                    waiting.insert (waiting.end(), { { a, POLLIN, 0 }, { b, POLLIN, 0 } });

            // `down` is looked at again after the wait, since the network may have been dropped
            // during it. New connections then stay unaccepted in the listener's queue.
            if (poll (waiting.data(), (nfds_t) waiting.size(), 20) <= 0 || down)
                continue;

            if ((waiting[0].revents & POLLIN) != 0)
            {
                const auto page = accept (listener, nullptr, nullptr);
                const auto toServer = ::socket (AF_INET, SOCK_STREAM, 0);
                sockaddr_in address {};
                address.sin_family = AF_INET;
                address.sin_port = htons ((uint16_t) server);
                address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
                connect (toServer, reinterpret_cast<sockaddr*> (&address), sizeof (address));
                links.push_back ({ page, toServer });
                // Starts the next turn, so that `waiting` is built again with the new pair in it.
                continue;
            }

            for (size_t i = 1; i < waiting.size(); ++i)
            {
                // A hang-up counts as well as data, so that recv is called and reports the end of
                // the connection.
                if ((waiting[i].revents & (POLLIN | POLLHUP)) == 0)
                    continue;

                // Both entries of a pair lead to the same link: for entries 3 and 4, (3 - 1) / 2
                // and (4 - 1) / 2 are both 1.
                const auto& link = links[(i - 1) / 2];
                const auto other = waiting[i].fd == link.first ? link.second : link.first;
                char buffer[16384];
                const auto got = recv (waiting[i].fd, buffer, sizeof (buffer), 0);

                if (got > 0 && ::send (other, buffer, (size_t) got, MSG_NOSIGNAL) == got)
                    continue;

                // Either end gone: so is the connection (poll passes over closed slots).
                auto& ended = links[(i - 1) / 2];
                close (ended.first);
                close (ended.second);
                // The slot stays, marked -1, so that the other links keep their indices; poll
                // ignores negative descriptors.
                ended = { -1, -1 };
                // `waiting` still holds the two descriptors just closed, so the rest of it is left
                // and built again on the next turn.
                break;
            }
        }
    }

    const int server;
    int listener = -1, ownPort = 0;
    // Written by the test's thread and read by the carrier, hence atomic.
    std::atomic<bool> running { true }, down { false };
    // Touched by the carrier thread alone until the destructor has joined it, so it needs no lock.
    std::vector<std::pair<int, int>> links;
    std::thread carrier;
};

/** The page's current and next line, and the dots showing. */
constexpr auto pageShows = "[document.querySelector('#current span').textContent, document.querySelector('#next span').textContent,"
                           " [...document.querySelectorAll('.dot')].filter((d) => d.style.visibility === 'visible').length].join('|')";
} // namespace

TEST (StageSharing, ListensOnlyWhileAnInstanceSharesAndKeepsItsAddress)
{
    SharingUser user (28210);
    // One object for the whole process, so each test has to stop what it shares, or the next would
    // find it still listening.
    auto& sharing = StageSharing::get();
    std::string firstUrl;

    {
        TamberlinAudioProcessor processor;
        EXPECT_FALSE (sharing.isSharing (*processor.getLink()));
        EXPECT_FALSE (ListeningSockets::onPort (28210)) << "nothing listens until a singer asks";

        const auto address = sharing.share (processor.getLink());
        ASSERT_TRUE (address.failure.empty()) << address.failure;
        EXPECT_EQ (address.port, 28210);
        EXPECT_TRUE (ListeningSockets::onPort (28210));
        EXPECT_TRUE (sharing.isSharing (*processor.getLink()));
        EXPECT_EQ (juce::String (address.url).fromFirstOccurrenceOf ("/", false, false).fromFirstOccurrenceOf ("/", false, false).upToFirstOccurrenceOf (":", false, false),
                   juce::String (address.host));
        EXPECT_NE (address.host, "127.0.0.1") << "a phone needs the machine's network address, when it has one";
        firstUrl = address.url;

        sharing.stop (*processor.getLink());
        // The socket may close a little after stop() returns, so the message loop runs until
        // nothing listens.
        EXPECT_TRUE (runMessageLoopUntil ([] { return ! ListeningSockets::onPort (28210); })) << "Stop Sharing closes the socket";
        EXPECT_EQ (sharing.address().url, "");

        // Shared again, the bookmark still works: the same address.
        EXPECT_EQ (sharing.share (processor.getLink()).url, firstUrl);
    }

    // The processor went out of scope while still shared, without a call to stop(), so its
    // destruction alone has to end the sharing.
    EXPECT_TRUE (runMessageLoopUntil ([] { return ! ListeningSockets::onPort (28210); })) << "freeing the last sharing instance stops the server";

    TamberlinAudioProcessor later;
    const auto renewed = sharing.share (later.getLink());
    EXPECT_EQ (renewed.url, firstUrl) << "kept for the user across instances";
    const auto replaced = sharing.renewToken();
    EXPECT_NE (replaced.url, firstUrl) << "New Address replaces the secret part";
    // Up to the last colon is the scheme and the host, which a new token leaves as they were.
    EXPECT_EQ (juce::String (replaced.url).upToLastOccurrenceOf (":", false, false), juce::String (firstUrl).upToLastOccurrenceOf (":", false, false));
    // Takes the token from the address, the part between the first two slashes after the port, and
    // checks that the saved one was replaced as well.
    EXPECT_EQ (ShareAddress::load()->token, juce::String (replaced.url).fromLastOccurrenceOf (":", false, false).fromFirstOccurrenceOf ("/", false, false).upToFirstOccurrenceOf ("/", false, false).toStdString());
    EXPECT_EQ (juce::File (ShareAddress::file()).getFullPathName().isNotEmpty(), true);
    sharing.stop (*later.getLink());
}

TEST (StageSharing, APortInUseGivesTheNextAndTheWindowSaysSo)
{
    SharingUser user (28220);
    const auto blocker = ::socket (AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons (28220);
    // The address was zeroed and its host never set, which means all interfaces, so the port is
    // taken on whichever the server asks for.
    ASSERT_EQ (bind (blocker, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
    ASSERT_EQ (listen (blocker, 1), 0);

    TamberlinAudioProcessor processor;
    TamberlinAudioProcessorEditor window (processor);
    // The one menu item both shares the stage and opens the window that shows the address.
    window.performMenuItem (TamberlinAudioProcessorEditor::shareStageItem);

    ASSERT_NE (window.getSharingWindow(), nullptr);
    auto& panel = window.getSharingWindow()->getPanel();
    const auto shared = StageSharing::get().address();
    EXPECT_EQ (shared.port, 28221);
    EXPECT_EQ (panel.addressText.getText(), juce::String (shared.url));
    EXPECT_TRUE (panel.note.getText().contains ("28220")) << panel.note.getText();
    // The saved port is still the one asked for, not 28221, so a later start tries 28220 first.
    EXPECT_EQ (ShareAddress::load()->port, 28220) << "the port asked for is kept, to be had again once free";

    // The code on the screen reads back as the address shown.
    const auto picture = panel.qrCode.createComponentSnapshot (panel.qrCode.getLocalBounds());
    juce::TemporaryFile png (".png");
    {
        // The stream is in a block of its own so that it is flushed and closed before zbarimg
        // opens the file.
        juce::FileOutputStream out (png.getFile());
        juce::PNGImageFormat().writeImageToStream (picture, out);
    }
    juce::ChildProcess zbar;
    ASSERT_TRUE (zbar.start (juce::StringArray { "zbarimg", "--nodbus", "--raw", "-q", png.getFile().getFullPathName() }, juce::ChildProcess::wantStdOut))
        << "zbarimg, from zbar-tools";
    // With --raw the program prints just the decoded text and a line break, which trim() takes
    // off.
    EXPECT_EQ (zbar.readAllProcessOutput().trim(), panel.addressText.getText());

    // "New Address": the text and the code change together.
    panel.newAddressButton.triggerClick();
    // triggerClick() delivers the click through the message loop, so nothing has changed yet when
    // it returns.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return panel.addressText.getText() != juce::String (shared.url); }));
    EXPECT_EQ (panel.addressText.getText(), juce::String (StageSharing::get().address().url));

    window.performMenuItem (TamberlinAudioProcessorEditor::stopSharingItem);
    // The window is gone at once, while the socket is waited for below.
    EXPECT_EQ (window.getSharingWindow(), nullptr);
    EXPECT_TRUE (runMessageLoopUntil ([] { return ! ListeningSockets::onPort (28221); }));
    close (blocker);
}

/** A port for each test, so that tests run side by side keep to their own; below the range the
    system takes ports for outgoing connections from, which a browser's or another test's
    connection could hold. */
int portOfThisTest()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The remainder is 0 to 29, so ports run from 28300 to 28880 in steps of 20; a remainder of 7
    // gives 28440. The steps leave room for a server that has to take a later port.
    return 28300 + 20 * (int) (std::hash<std::string>() (test->name()) % 30);
}

struct StageInABrowser : ::testing::Test
{
    // The first member, so the saved address with this test's port is in place before the
    // processor exists.
    SharingUser user { portOfThisTest() };
    TamberlinAudioProcessor processor;
    TestTransport transport { processor };
    HeadlessChromium browser;
    juce::String url;

    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test's body, though TearDown still runs.
        ASSERT_TRUE (browser.isRunning()) << browser.getError();
        processor.settings.setLyricText (juce::String::fromUTF8 (phoneSong));
        // Playing at 2 seconds, within the first line, so each test finds "first line" and "second
        // line" when it opens a page.
        transport.set (true, 2.0);
        url = loopbackUrl (StageSharing::get().share (processor.getLink()));
    }

    // Runs before the members are destroyed, so the processor's link is still there to be stopped.
    void TearDown() override { StageSharing::get().stop (*processor.getLink()); }

    /** Waits until page `page` shows `expected` ("current|next|dots"), the transport set anew
        meanwhile, as a host reports it with every block. */
    bool shows (int page, const juce::String& expected)
    {
        // JSON::toString puts the expected text in quotation marks and escapes it, which makes it
        // a valid JavaScript string, line for line in any script.
        return browser.waitFor (page, juce::String (pageShows) + " === " + juce::JSON::toString (expected));
    }
};

TEST_F (StageInABrowser, ShowsTheLinePlayingAndStoppedAndTheCountIn)
{
    const auto page = browser.open (url);
    ASSERT_GE (page, 0);
    EXPECT_TRUE (shows (page, "first line|second line|0")) << browser.evaluate (page, pageShows).toString();
    EXPECT_EQ (browser.evaluate (page, "document.querySelector('#title').textContent").toString(), "Phone Song");
    EXPECT_EQ (browser.evaluate (page, "document.querySelector('#status').textContent").toString(), "");

    struct Case
    {
        bool playing;
        double time;
        const char* shown;
    };

    // The dots count the seconds to the line at 20, rounded up: at 17.5 there are 2.5 left and 3
    // dots, at 19.5 one. These cases are stopped, as a playing page would count on while being
    // looked at. At 3.0 the next line is 2 seconds off but no break precedes it, so there are
    // none.
    const Case cases[] = {
        { true, 6.0, "second line|after the break|0" },
        { false, 17.5, "second line|after the break|3" },
        { false, 18.5, "second line|after the break|2" },
        { false, 19.5, "second line|after the break|1" },
        { true, 21.0, "after the break|\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d|0" },
        { false, 3.0, "first line|second line|0" },
    };

    for (const auto& c : cases)
    {
        transport.set (c.playing, c.time);
        EXPECT_TRUE (shows (page, juce::String::fromUTF8 (c.shown))) << c.time << " s: " << browser.evaluate (page, pageShows).toString();
    }

    // Stopped, it stays where the host stopped, though the page's clock runs on.
    EXPECT_TRUE (browser.waitFor (page, "transport.playing === false"));
    // Heard from within the last 300 ms and still on the line at 3 seconds: the messages go on
    // while stopped, and the time between them does not move the line.
    EXPECT_TRUE (browser.waitFor (page, "performance.now() - lastHeard < 300 && " + juce::String (pageShows) + " === 'first line|second line|0'"));

    // A lead shows lines that much earlier.
    processor.settings.set (&StateCodec::Settings::showLinesEarly, 0.5);
    // 4.6 plus the lead of 0.5 is 5.1, past the second line's start at 5; without the lead the
    // first line would still show.
    transport.set (false, 4.6);
    EXPECT_TRUE (shows (page, "second line|after the break|0")) << browser.evaluate (page, pageShows).toString();
}

TEST_F (StageInABrowser, TwoPagesFollowAtOnceAndReconnectWhenSharingStartsAgain)
{
    const int pages[] = { browser.open (url), browser.open (url) };

    for (const auto page : pages)
        EXPECT_TRUE (shows (page, "first line|second line|0"));

    StageSharing::get().stop (*processor.getLink());

    for (const auto page : pages)
        EXPECT_TRUE (browser.waitFor (page, "document.querySelector('#status').textContent.startsWith('Connection lost')"))
            << browser.evaluate (page, "document.querySelector('#status').textContent").toString();

    // Moved while nothing is shared, so the pages can show the second line only after hearing from
    // the server again.
    transport.set (true, 6.0);
    // The open pages know just the old address, so they can come back only if sharing again gives
    // the same one.
    EXPECT_EQ (loopbackUrl (StageSharing::get().share (processor.getLink())), url) << "the same address as before";

    for (const auto page : pages)
    {
        EXPECT_TRUE (shows (page, "second line|after the break|0")) << browser.evaluate (page, pageShows).toString();
        EXPECT_TRUE (browser.waitFor (page, "document.querySelector('#status').textContent === ''"));
    }
}

TEST_F (StageInABrowser, SaysSoWhenTheNetworkDropsAndCarriesOnWhenItIsBack)
{
    const auto port = juce::URL (url).getPort();
    WifiBetween wifi (port);
    ASSERT_NE (wifi.port(), 0);
    // The page is sent through the relay by changing the port alone. The colon and the slash are
    // part of the match, so the same digits in the token would be left as they are.
    const auto page = browser.open (url.replace (":" + juce::String (port) + "/", ":" + juce::String (wifi.port()) + "/"));
    ASSERT_TRUE (shows (page, "first line|second line|0"));
    const juce::String status = "document.querySelector('#status').textContent";

    // The Wi-Fi gone: nothing arrives and nothing is refused, as when a phone walks out of range.
    wifi.drop (true);
    // No connection is closed, so the page cannot learn this from an error; it has to notice the
    // silence.
    EXPECT_TRUE (browser.waitFor (page, status + ".startsWith('Connection lost')")) << browser.evaluate (page, status).toString();
    EXPECT_EQ (browser.evaluate (page, pageShows).toString(), "first line|second line|0") << "the last line stays";

    // Moved during the drop, so the check after it shows the page caught up and did not merely
    // keep its last line.
    transport.set (true, 6.0);
    wifi.drop (false);
    EXPECT_TRUE (shows (page, "second line|after the break|0")) << browser.evaluate (page, pageShows).toString();
    EXPECT_TRUE (browser.waitFor (page, status + " === ''"));
}

TEST_F (StageInABrowser, OffersSeveralInstancesBySongTitle)
{
    TamberlinAudioProcessor other;
    other.settings.setLyricText ("[ti:Other Song]\n[00:00.00]other first\n[00:30.00]other second\n");
    TestTransport otherTransport { other };
    otherTransport.set (true, 1.0);
    // Shared by the same server beside the fixture's instance, so `url` is the address of both.
    StageSharing::get().share (other.getLink());

    const auto page = browser.open (url);
    ASSERT_TRUE (browser.waitFor (page, "document.querySelectorAll('#songs button').length === 2"));
    // Sorted before comparing, so the order of the buttons does not matter.
    EXPECT_EQ (browser.evaluate (page, "[...document.querySelectorAll('#songs button')].map((b) => b.textContent).sort().join('|')").toString(),
               "Other Song|Phone Song");

    browser.evaluate (page, "[...document.querySelectorAll('#songs button')].find((b) => b.textContent === 'Other Song').click()");
    EXPECT_TRUE (shows (page, "other first|other second|0")) << browser.evaluate (page, pageShows).toString();

    // `other` is destroyed at the end of this test, so it is stopped here; TearDown stops the
    // fixture's own instance.
    StageSharing::get().stop (*other.getLink());
}

TEST_F (StageInABrowser, DrawsHebrewAndChineseFromFontsThatHaveThem)
{
    const auto page = browser.open (url);
    const auto hebrew = juce::String::fromUTF8 ("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d"),
               chinese = juce::String::fromUTF8 ("\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xb8\x96\xe7\x95\x8c");

    // 25 seconds is in the Hebrew line, with the Chinese one next; 29 is in the last line, so the
    // next is empty.
    for (const auto& [time, line, next] : { std::tuple { 25.0, hebrew, chinese }, std::tuple { 29.0, chinese, juce::String() } })
    {
        // Stopped, so the same line stays while its fonts, its picture and its box are asked for
        // one after another.
        transport.set (false, time);
        ASSERT_TRUE (shows (page, line + "|" + next + "|0")) << browser.evaluate (page, pageShows).toString();

        const auto fonts = browser.fontsUsedFor (page, "#current span");
        const auto covering = familiesCovering (line);
        ASSERT_FALSE (fonts.isEmpty());
        auto glyphs = 0;

        for (const auto& [family, count] : fonts)
        {
            // Each font the browser really used is held against fontconfig's list, so a fallback
            // without these characters, drawing empty boxes, would fail.
            EXPECT_TRUE (covering.contains (family)) << family << " has not every character of " << line;
            glyphs += count;
        }

        // One glyph is expected for each character that is not a space: 8 for the Hebrew line and
        // 4 for the Chinese.
        EXPECT_EQ (glyphs, line.removeCharacters (" ").length()) << "every character drawn from a font that has it";

        // And drawn: the line's box holds ink of the text's colour.
        const auto picture = juce::ImageFileFormat::loadFrom (browser.screenshot (page).getData(), browser.screenshot (page).getSize());
        // Returned as an array of x, y, width and height, used below directly as pixels of the
        // screenshot.
        const auto box = browser.evaluate (page, "(() => { const r = document.querySelector('#current span').getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()");
        ASSERT_TRUE (picture.isValid());
        ASSERT_EQ (box.size(), 4);
        auto ink = 0;

        // Stops at the picture's edge as well as the box's, since a box may reach beyond what was
        // captured.
        for (int y = (int) box[1]; y < (int) box[1] + (int) box[3] && y < picture.getHeight(); ++y)
            for (int x = (int) box[0]; x < (int) box[0] + (int) box[2] && x < picture.getWidth(); ++x)
                ink += picture.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;

        // Well above a few stray pixels, so an empty box or a line drawn in black would not pass.
        EXPECT_GT (ink, 200) << "white text on the black display";
    }
}

TEST_F (StageInABrowser, AdvancesByItsOwnClockWhileTheHostPlays)
{
    const auto page = browser.open (url);
    ASSERT_TRUE (shows (page, "first line|second line|0"));

    // From 4.5 s on, the page changes line at 5 s on its own between the plug-in's messages.
    {
        // Plays on from 4.5 seconds, so the change at 5 comes about half a second in. The block
        // ends the host before the fixture is taken down.
        tamberlin::test::PacedHost host (processor, 4.5);
        EXPECT_TRUE (shows (page, "second line|after the break|0")) << browser.evaluate (page, pageShows).toString();
        // position() is the page's own reckoning of the time, which has to have passed the line's
        // start as well.
        EXPECT_TRUE (browser.evaluate (page, "position() > 5").operator bool());
    }
}
