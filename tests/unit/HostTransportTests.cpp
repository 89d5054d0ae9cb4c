// The audio thread publishes the transport while the window reads it. Built with
// ThreadSanitizer this shows the hand-over is free of data races; in any build, that a reader
// never sees half of one block and half of another.

#include "core/HostTransport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
struct FixedPlayHead : juce::AudioPlayHead
{
    PositionInfo info;

    FixedPlayHead (bool playing, double seconds)
    {
        info.setIsPlaying (playing);
        info.setTimeInSeconds (seconds);
    }

    juce::Optional<PositionInfo> getPosition() const override { return info; }
};
} // namespace

TEST (HostTransport, AReaderNeverSeesTwoBlocksMixed)
{
    HostTransport transport;
    FixedPlayHead playing (true, 1.0), stopped (false, 2.0);

    std::atomic<bool> done { false };

    std::thread audio ([&] {
        for (int block = 0; ! done; ++block)
        {
            transport.publish ((block & 1) != 0 ? &playing : &stopped);
        }

        transport.publish (nullptr);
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
