// Sharing started and stopped while a host plays and frees instances, with pages following.
// Built with ThreadSanitizer and AddressSanitizer, this shows that the server's threads, the
// thread that tells pages of news and the host's threads keep apart, and that a freed
// instance's stage is never read.

#include "FakePlayHead.h"
#include "MessageLoop.h"
#include "ScopedSettingsFolder.h"
#include "ShareAddress.h"
#include "ShareToken.h"
#include "StageSharing.h"
#include "TamberlinAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
/** What a GET of `path` is answered with, whole. */
std::string fetch (int port, const std::string& path)
{
    juce::StreamingSocket socket;
    std::string answer;

    if (! socket.connect ("127.0.0.1", port, 1000))
        return answer;

    const auto request = "GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n";
    socket.write (request.data(), (int) request.size());
    char buffer[4096];

    for (int got; socket.waitUntilReady (true, 2000) == 1 && (got = socket.read (buffer, sizeof (buffer), false)) > 0;)
        answer.append (buffer, (size_t) got);

    return answer;
}

/** Reads a shared stage as a page does, until told to stop: the list, for the stage of the song
    titled "Steady", then its events. */
void followLikeAPage (int port, const std::string& token, const std::atomic<bool>& running, std::atomic<int>& eventsHeard)
{
    while (running)
    {
        const auto list = fetch (port, "/" + token + "/stages");
        const auto title = list.find ("\"title\":\"Steady\"");
        const auto entry = title == std::string::npos ? title : list.rfind ("{\"id\":\"", title);

        if (entry == std::string::npos)
            continue;

        const auto id = list.substr (entry + 7, list.find ('"', entry + 7) - entry - 7);
        juce::StreamingSocket socket;

        if (! socket.connect ("127.0.0.1", port, 1000))
            continue;

        const std::string request = "GET /" + token + "/" + id + "/events HTTP/1.1\r\nHost: x\r\n\r\n";
        socket.write (request.data(), (int) request.size());
        char buffer[4096];

        for (int reads = 0; running && reads < 20 && socket.waitUntilReady (true, 500) == 1; ++reads)
        {
            const auto got = socket.read (buffer, sizeof (buffer), false);

            if (got <= 0)
                break;

            if (std::string (buffer, (size_t) got).find ("event: transport") != std::string::npos)
                ++eventsHeard;
        }
    }
}
} // namespace

TEST (ThreadedSharing, StartsAndStopsWhileTheHostPlaysAndFreesInstances)
{
    tamberlin::test::ScopedSettingsFolder folder;
    ShareAddress kept { ShareToken::make(), 28250, {} };
    ASSERT_TRUE (kept.save());

    auto& sharing = StageSharing::get();
    std::atomic<bool> running { true };
    std::atomic<int> eventsHeard { 0 };

    // One instance shares all along and plays; the pages follow it.
    auto steady = std::make_unique<TamberlinAudioProcessor>();
    steady->settings.setLyricText ("[ti:Steady]\n[00:00.00]one\n[00:01.00]two\n[00:02.00]three");
    tamberlin::test::FakePlayHead playHead { true, 0.0 };
    steady->setRateAndBufferSizeDetails (48000.0, 256);
    steady->setPlayHead (&playHead);
    const auto port = sharing.share (steady->getLink()).port;
    ASSERT_NE (port, 0);

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        while (running)
        {
            steady->processBlock (buffer, midi);
            playHead.advance (256);
            std::this_thread::yield();
        }
    });

    std::vector<std::thread> pages;

    for (int i = 0; i < 4; ++i)
        pages.emplace_back (followLikeAPage, port, kept.token, std::cref (running), std::ref (eventsHeard));

    // Others come, share, play a little and go, some stopping sharing first, some freed while
    // they share, on threads of the host's.
    std::vector<std::thread> hosts;

    for (int t = 0; t < 2; ++t)
        hosts.emplace_back ([&, t] {
            for (int round = 0; round < 6; ++round)
            {
                auto other = std::make_unique<TamberlinAudioProcessor>();
                other->settings.setLyricText ("[00:00.00]other " + juce::String (round));
                sharing.share (other->getLink());
                juce::AudioBuffer<float> buffer (2, 64);
                juce::MidiBuffer midi;

                for (int block = 0; block < 200; ++block)
                    other->processBlock (buffer, midi);

                if ((round + t) % 2 == 0)
                    sharing.stop (*other->getLink());

                other.reset();
            }
        });

    for (auto& host : hosts)
        host.join();

    EXPECT_TRUE (tamberlin::test::runMessageLoopUntil ([&] { return eventsHeard.load() >= 8; }, 60000)) << eventsHeard.load();

    // The server stopped and started again under the pages, the host still playing.
    for (int restart = 0; restart < 2; ++restart)
    {
        sharing.stop (*steady->getLink());
        EXPECT_EQ (sharing.share (steady->getLink()).port, port);
    }

    // The steady one freed while pages follow and the audio thread has stopped.
    running = false;
    audio.join();
    steady->setPlayHead (nullptr);
    steady.reset();
    EXPECT_EQ (sharing.address().url, "") << "the last sharing instance freed, the server stopped";

    for (auto& page : pages)
        page.join();
}
