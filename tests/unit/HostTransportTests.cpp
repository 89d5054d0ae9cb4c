// The audio thread publishes the transport while the window reads it. Built with
// ThreadSanitizer this shows the hand-over is free of data races; in any build, that a reader
// never sees half of one block and half of another.

#include "FakePlayHead.h"
#include "HostTransport.h"

#include <gtest/gtest.h>

#include <thread>

using FixedPlayHead = tamberlin::test::FakePlayHead;

TEST (HostTransport, AReaderNeverSeesTwoBlocksMixed)
{
    HostTransport transport;
    FixedPlayHead playing (true, 1.0), stopped (false, 2.0);

    std::atomic<bool> done { false };

    std::thread audio ([&] {
        for (int block = 0; ! done; ++block)
        {
            transport.publish ((block & 1) != 0 ? &playing : &stopped, 512, 48000.0);
        }

        transport.publish (nullptr, 512, 48000.0);
    });

    int mixed = 0, seenPlaying = 0, seenStopped = 0;
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;

    while ((seenPlaying < 1000 || seenStopped < 1000) && juce::Time::getMillisecondCounter() < deadline)
    {
        const auto state = transport.read();

        if (! state.hasPlayHead)
            continue;

        if (state.usableTime() != std::optional<double> (state.playing() ? 1.0 : 2.0))
            ++mixed;

        ++(state.playing() ? seenPlaying : seenStopped);
    }

    done = true;
    audio.join();

    EXPECT_EQ (mixed, 0);
    EXPECT_GE (seenPlaying, 1000);
    EXPECT_GE (seenStopped, 1000);

    const auto last = transport.read();
    EXPECT_FALSE (last.hasPlayHead);
    EXPECT_FALSE (last.playing());
    EXPECT_FALSE (last.usableTime().has_value());
}

TEST (HostTransport, FollowsAHostThatReportsOnlyChanges)
{
    // Blocks of 4,800 samples at 48 kHz: a tenth of a second each.
    FixedPlayHead startAt10 (true, 10.0), silent, seekTo60 (true, 60.0), stopAt20 (false, 20.0);

    struct Block
    {
        FixedPlayHead* playHead;
        bool playing;
        std::optional<double> time;
    };

    struct Case
    {
        HostTransport::Reporting reporting;
        std::vector<Block> blocks;
    };

    const Case cases[] = {
        { HostTransport::Reporting::onChange,
          { { &silent, false, {} },
            { &startAt10, true, 10.0 },
            { &silent, true, 10.1 },
            { &silent, true, 10.2 },
            { &seekTo60, true, 60.0 },
            { &silent, true, 60.1 },
            { &stopAt20, false, 20.0 },
            { &silent, false, 20.0 },
            { nullptr, false, {} },
            { &silent, false, {} } } },
        { HostTransport::Reporting::everyBlock,
          { { &startAt10, true, 10.0 }, { &silent, false, {} }, { &stopAt20, false, 20.0 }, { &silent, false, {} } } },
    };

    for (const auto& c : cases)
    {
        HostTransport transport (c.reporting);

        for (size_t i = 0; i < c.blocks.size(); ++i)
        {
            SCOPED_TRACE ((c.reporting == HostTransport::Reporting::onChange ? "on change, block " : "every block, block ") + std::to_string (i));
            const auto& block = c.blocks[i];
            transport.publish (block.playHead, 4800, 48000.0);

            const auto state = transport.read();
            EXPECT_EQ (state.playing(), block.playing);
            EXPECT_EQ (state.usableTime().has_value(), block.time.has_value());

            if (block.time.has_value() && state.usableTime().has_value())
            {
                EXPECT_NEAR (*state.usableTime(), *block.time, 1.0e-9);
            }
        }
    }
}

TEST (HostTransport, ForgetsTheFollowedPositionWhenTheHostPreparesAgain)
{
    // A host that reports only changes and was deactivated while playing reports afresh: until
    // it does, the time no longer runs on from where it stood.
    FixedPlayHead startAt10 (true, 10.0), silent;
    HostTransport transport (HostTransport::Reporting::onChange);

    transport.publish (&startAt10, 4800, 48000.0);
    transport.publish (&silent, 4800, 48000.0);
    ASSERT_TRUE (transport.read().playing());

    transport.forgetFollowedPosition();
    transport.publish (&silent, 4800, 48000.0);
    EXPECT_FALSE (transport.read().playing());
    EXPECT_FALSE (transport.read().usableTime().has_value());
}
