/*
 * Checks the way from a host's audio blocks to stamped lyric lines, one stage at a time. The first
 * tests write constant levels straight into a tap and read its packets back; the next play takes
 * through a processor and look at the phrases its analysis finds; the last put the plug-in window
 * on top and press, nudge and time lines as a user does. The analysis works while the test goes
 * on, so a test waits for its progress, its phrases or the panel's snapping before it asserts.
 * Listening has to start before a take is played, and a play head is detached before it is
 * destroyed.
 */
#include "AubioLibrary.h"
#include "ChildSearch.h"
#include "LrcTimeStamp.h"
#include "MessageLoop.h"
#include "StageView.h"
#include "StateChangeCounter.h"
#include "TamberlinAudioProcessorEditor.h"
#include "VoiceTakes.h"
#include "VoiceTap.h"
#include "VoiceTiming.h"

#include <gtest/gtest.h>

using tamberlin::test::deliverPendingMessages;
using tamberlin::test::FakePlayHead;
using tamberlin::test::runMessageLoopUntil;
using tamberlin::test::VoiceTake;

namespace
{
/** Reads every packet the tap holds. */
std::vector<VoiceTap::Packet> drain (VoiceTap& tap)
{
    std::vector<VoiceTap::Packet> packets;
    VoiceTap::Packet packet;

    // Reading takes packets out of the tap, so a second drain returns just what was completed
    // since the first. The tests rely on this to tell the packets before an event from those after
    // it. A packet still being filled is not returned.
    while (tap.read (packet))
        packets.push_back (packet);

    return packets;
}

/** Blocks of stereo audio, left and right at constant levels, written to a tap as a host plays
    them from `start`. */
struct Blocks
{
    float left = 0.25f, right = 0.75f;
    std::vector<float> leftSamples, rightSamples;

    // Block `i` is stamped with the time of its first sample. The product `i * size` is divided by
    // a double, so nothing is cut off: the fourth block of 500 samples at 48000 Hz from 10 s
    // starts at 10 + 1500 / 48000 = 10.03125 s. The tap needs times this exact to see that blocks
    // follow on.
    void write (VoiceTap& tap, double start, int count, int size, double rate)
    {
        leftSamples.assign ((size_t) size, left);
        rightSamples.assign ((size_t) size, right);
        const float* channels[] = { leftSamples.data(), rightSamples.data() };

        for (int i = 0; i < count; ++i)
            tap.write (channels, 2, size, rate, start + i * size / rate);
    }
};

/** A take of nothing but silence. */
VoiceTake silence (double seconds)
{
    VoiceTake take;
    take.samples.assign ((size_t) (seconds * take.sampleRate), 0.0f);
    return take;
}

/** The stamp of each line of the text that holds words, in order; -1 for a line without one. */
std::vector<double> stampsOfLines (const juce::String& text)
{
    juce::StringArray rows;
    rows.addLines (text);
    std::vector<double> stamps;

    for (const auto& row : rows)
    {
        const auto trimmed = row.trim();

        if (trimmed.isEmpty())
            continue;

        // A row without a stamp gets -1 so that it keeps its place, and the result can be compared
        // index by index with a take's lines. A row that is nothing but a stamp holds no words and
        // adds no entry.
        if (! LrcTimeStamp::startsText (trimmed))
            stamps.push_back (-1.0);
        else if (trimmed.length() > LrcTimeStamp::length)
            stamps.push_back (LrcTimeStamp::secondsAt (trimmed.toRawUTF8()));
    }

    return stamps;
}

/** A processor that hears the voice, and a host's play head to play takes through it. */
struct Listening : ::testing::Test
{
    TamberlinAudioProcessor processor;
    FakePlayHead playHead;

    void SetUp() override { processor.listenToVoice(); }
    // The play head is declared after the processor and so is destroyed before it. Detaching it
    // here keeps the processor from holding a pointer to a play head that is gone.
    void TearDown() override { processor.setPlayHead (nullptr); }

    VoiceAnalysis& analysis() { return processor.getVoiceAnalysis(); }
    double heardUpTo() { return analysis().progress().heardUpTo; }

    /** Plays the take from `from` to `to` on the timeline, its own time 0 at `offset`, and waits
        until the analysis has heard it. */
    void play (const VoiceTake& take, double from, double to, double offset = 0.0, const std::function<void (double)>& eachBlock = {})
    {
        // `to` and `heardUpTo` are both times on the timeline, not lengths. The wait ends 0.2 s
        // short of `to`, since the last bit of audio may not fill what the analysis needs to move
        // on: a take played to 30 s counts as heard at 29.8 s. The callback gives playTake the
        // analysis's progress as it plays.
        tamberlin::test::playTake (
            processor, playHead, take, from, to, [this] { return heardUpTo(); }, false, offset, eachBlock);
        EXPECT_TRUE (runMessageLoopUntil ([&] { return heardUpTo() >= to - 0.2; }, 30000)) << "the analysis heard the take";
    }

    static std::optional<VoiceTake> take (const char* name)
    {
        auto loaded = VoiceTake::load (name);
        // An EXPECT, because GoogleTest's ASSERT macros return without a value and cannot be used
        // in a function that returns one. Callers therefore assert `has_value()` themselves before
        // they dereference the take.
        EXPECT_TRUE (loaded.has_value()) << "the takes are made by the tamberlin-takes target";
        return loaded;
    }
};

/** The nearest phrase start to `time`; infinitely far without phrases. */
double distanceToNearestStart (const std::vector<SungPhrase>& phrases, double time)
{
    // Starting from infinity makes a check that a start is near fail when there are no phrases. A
    // check that none is near passes then, so it proves something only beside one of the first
    // kind.
    auto nearest = std::numeric_limits<double>::infinity();

    for (const auto& phrase : phrases)
        nearest = std::min (nearest, std::abs (phrase.start - time));

    return nearest;
}
} // namespace

TEST (VoiceTap, HandsOverTheInputAsOneChannelAtAboutSixteenKilohertzByTheTimeline)
{
    struct Case
    {
        double hostRate, analysisRate;
    };

    // The input is averaged down by a whole factor that brings it near 16 kHz: 3 for 48000 and
    // 44100, 6 for 96000, and 1 for 22050, which stays as it is. The analysis rate is thus not the
    // same for every host, and the packets carry it with them.
    const Case cases[] = { { 48000.0, 16000.0 }, { 44100.0, 14700.0 }, { 96000.0, 16000.0 }, { 22050.0, 22050.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hostRate);
        VoiceTap tap;
        tap.setListening (true);

        // Blocks of an odd size, so that averaged samples and packets straddle them.
        Blocks blocks;
        blocks.write (tap, 10.0, 40, 500, c.hostRate);
        const auto packets = drain (tap);
        const auto factor = c.hostRate / c.analysisRate;
        // Only full packets come out. At 48000 Hz the 40 blocks hold 20000 samples, which average
        // to 6666; that number divided by the packet length, rounded down, is the count, and the
        // rest waits in the tap for more audio.
        ASSERT_EQ (packets.size(), (size_t) (40 * 500 / factor) / VoiceTap::packetLength);

        for (size_t i = 0; i < packets.size(); ++i)
        {
            EXPECT_DOUBLE_EQ (packets[i].sampleRate, c.analysisRate);
            EXPECT_NEAR (packets[i].startTime, 10.0 + (double) (i * VoiceTap::packetLength) / c.analysisRate, 1.0e-9);
            EXPECT_EQ (packets[i].stretch, packets[0].stretch);

            for (const auto sample : packets[i].samples)
                ASSERT_FLOAT_EQ (sample, 0.5f) << "the channels' mean";
        }
    }
}

TEST (VoiceTap, AStopAJumpARateChangeOrADroppedPacketEndsAStretch)
{
    struct Case
    {
        const char* name;
        std::function<void (VoiceTap&, Blocks&)> between;
        double nextStart;
        bool newStretch;
    };

    // Stands in for the channels of a block that has none. The call passes a count of 0, so the
    // null entry is there just to give the array a type and a length.
    const float* noChannels[] = { nullptr };

    // The first write covers 20 * 512 = 10240 samples, so it ends at 10 + 10240 / 48000, about
    // 10.213 s. A next block at that time follows on; one at 4 s or 30 s does not. The full ring
    // comes from writing three times as many blocks as the ring has room for packets, with no read
    // in between, and the next start is moved on by those blocks so that the time itself has no
    // gap.
    const Case cases[] = {
        { "blocks that follow on", [] (VoiceTap&, Blocks&) {}, 10.0 + 20 * 512 / 48000.0, false },
        { "a stop", [&] (VoiceTap& tap, Blocks&) { tap.write (noChannels, 0, 512, 48000.0, std::nullopt); }, 10.0 + 20 * 512 / 48000.0, true },
        { "a loop back", [] (VoiceTap&, Blocks&) {}, 4.0, true },
        { "a moved play head, forward", [] (VoiceTap&, Blocks&) {}, 30.0, true },
        { "a rate changed", [] (VoiceTap& tap, Blocks& blocks) { blocks.write (tap, 10.0 + 20 * 512 / 48000.0, 20, 512, 44100.0); }, 100.0,
          true },
        { "a full ring", [] (VoiceTap& tap, Blocks& blocks) { blocks.write (tap, 10.0 + 20 * 512 / 48000.0, 3 * VoiceTap::capacity, 512, 48000.0); },
          10.0 + (20 + 3 * VoiceTap::capacity) * 512 / 48000.0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VoiceTap tap;
        tap.setListening (true);
        Blocks blocks;

        blocks.write (tap, 10.0, 20, 512, 48000.0);
        const auto before = drain (tap);
        ASSERT_FALSE (before.empty());

        c.between (tap, blocks);
        const auto dropped = tap.countDropped();
        // Takes out what `between` left, so that `after` begins with the first packet completed by
        // the next blocks, and the ring has room for them. The dropped count is taken beforehand,
        // so it covers the event and not the blocks that follow.
        drain (tap);

        blocks.write (tap, c.nextStart, 20, 512, 48000.0);
        const auto after = drain (tap);
        ASSERT_FALSE (after.empty());

        EXPECT_EQ (after.front().stretch != before.back().stretch, c.newStretch);
        EXPECT_EQ (dropped > 0, std::string (c.name) == "a full ring");

        // A new stretch starts with the block that starts it, or after a full ring with the
        // sample after the last packet dropped, which is in the packet under way; a stretch that
        // goes on, where its last packet left off.
        const auto packetSeconds = VoiceTap::packetLength / 16000.0;

        if (dropped > 0)
        {
            EXPECT_LE (after.front().startTime, c.nextStart);
            EXPECT_GT (after.front().startTime, c.nextStart - packetSeconds);
        }
        else
            EXPECT_NEAR (after.front().startTime, c.newStretch ? c.nextStart : before.back().startTime + packetSeconds, 1.0e-9);
    }
}

TEST (VoiceTap, TakesNothingUntilListeningStarts)
{
    VoiceTap tap;
    Blocks blocks;
    // Listening is left off on purpose. Twenty blocks of this size are enough for a packet in the
    // test above, so a hundred that yield none show that the tap took nothing, not that there was
    // too little audio.
    blocks.write (tap, 0.0, 100, 512, 48000.0);

    VoiceTap::Packet packet;
    EXPECT_FALSE (tap.read (packet));
}

TEST_F (Listening, HearsWhereEachLineOfATakeStarts)
{
    const auto dry = take ("dry");
    ASSERT_TRUE (dry.has_value());
    play (*dry, 0.0, dry->seconds());

    const auto phrases = analysis().phrases();
    // There may be more phrases than lines, since a singer can pause within a line. That is why
    // each line is compared with the nearest start and not with the phrase of the same index.
    ASSERT_GE (phrases.size(), dry->lines.size());

    for (const auto& line : dry->lines)
        EXPECT_LT (distanceToNearestStart (phrases, line.start), 0.03) << line.words;

    for (size_t i = 1; i < phrases.size(); ++i)
    {
        EXPECT_GT (phrases[i].start, phrases[i - 1].end) << "phrases follow each other";
        EXPECT_NEAR (phrases[i].pauseBefore, phrases[i].start - phrases[i - 1].end, 1.0e-6) << "the pause is the one heard";
    }
}

TEST_F (Listening, SilenceAndAnInstrumentAreNotSinging)
{
    const auto bed = take ("bed-alone");
    ASSERT_TRUE (bed.has_value());

    play (silence (10.0), 0.0, 10.0);
    EXPECT_TRUE (analysis().phrases().empty());

    // The offset puts the take's own start at 20 s, well after the silence. The wait in `play`
    // then cannot be met by the 10 s already heard, and the backing is a stretch of its own.
    play (*bed, 20.0, 20.0 + bed->seconds(), 20.0);
    EXPECT_TRUE (analysis().phrases().empty()) << analysis().phrases().size() << " phrases in the backing alone";
}

TEST_F (Listening, ASecondTakeReplacesTheFirstWhereItIsHeard)
{
    const auto dry = take ("dry");
    ASSERT_TRUE (dry.has_value());
    play (*dry, 0.0, 30.0);

    // The host loops back to 10 s and the singer sings half a second later than before.
    play (*dry, 10.0, 30.0, 0.5);

    const auto phrases = analysis().phrases();

    for (const auto& line : dry->lines)
    {
        SCOPED_TRACE (line.words);

        // With an offset of 0.5, timeline second `t` plays the take at `t - 0.5`, so a line that
        // started at 12.0 s is now sung at 12.5 s. Lines within half a second of the loop point at
        // 10 s, and those from 29 s on, are left out, because the loop or the end of playing may
        // cut them.
        if (line.start < 9.5)
            EXPECT_LT (distanceToNearestStart (phrases, line.start), 0.03) << "the first take before the loop";
        else if (line.start > 10.5 && line.start < 29.0)
        {
            EXPECT_LT (distanceToNearestStart (phrases, line.start + 0.5), 0.03) << "the second take";
            EXPECT_GT (distanceToNearestStart (phrases, line.start), 0.1) << "the first take, replaced";
        }
    }
}

TEST_F (Listening, AStretchStartedMidPhraseStartsNoPhraseThere)
{
    const auto dry = take ("dry");
    ASSERT_TRUE (dry.has_value());

    // The host starts playing in the middle of the fourth line's singing.
    const auto start = dry->lines[3].start + 0.25;
    play (*dry, start, start + 8.0);

    // A phrase start needs a pause heard before it. A stretch that opens in the middle of singing
    // has none yet, so no start may be reported until at least the shortest pause after it began.
    // The 8 s played have to reach the fifth line, which the check below looks for.
    for (const auto& phrase : analysis().phrases())
        EXPECT_GT (phrase.start, start + PhraseDetector::shortestPause) << phrase.start;

    EXPECT_LT (distanceToNearestStart (analysis().phrases(), dry->lines[4].start), 0.03) << "the next line's start";
}

TEST_F (Listening, AHostFasterThanRealTimeGetsNoPhraseAtAWrongTime)
{
    const auto dry = take ("dry");
    ASSERT_TRUE (dry.has_value());
    play (*dry, 0.0, dry->seconds());
    const auto heardInRealTime = analysis().phrases();

    // Offline, as fast as the host can: the tap drops what the analysis cannot keep up with.
    TamberlinAudioProcessor offline;
    offline.listenToVoice();
    FakePlayHead offlineHead;
    auto& offlineAnalysis = offline.getVoiceAnalysis();
    tamberlin::test::playTake (
        offline, offlineHead, *dry, 0.0, dry->seconds(), [&] { return offlineAnalysis.progress().heardUpTo; }, true);
    const auto packets = (juce::uint64) (dry->seconds() * 16000.0 / VoiceTap::packetLength);
    // Waiting for `heardUpTo` would not do here, as the last packets of the take may be among the
    // dropped. A packet is either analysed or dropped, so the two counts together tell when the
    // whole take has been dealt with.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return offlineAnalysis.progress().packets + offline.getVoiceTap().countDropped() >= packets; }, 30000));
    EXPECT_GT (offline.getVoiceTap().countDropped(), 0u) << "the host went faster than the analysis";
    offline.setPlayHead (nullptr);

    const auto heardOffline = offlineAnalysis.phrases();

    // The comparison goes one way. Phrases may be missing offline, because dropped packets leave
    // gaps, but a phrase that is reported has to lie within 30 ms of one heard in real time.
    for (const auto& phrase : heardOffline)
        EXPECT_LT (distanceToNearestStart (heardInRealTime, phrase.start), 0.03) << phrase.start;
}

TEST_F (Listening, TheAudioPassesThroughBitForBitWhileItIsHeard)
{
    const auto dry = take ("dry");
    ASSERT_TRUE (dry.has_value());
    processor.setRateAndBufferSizeDetails (dry->sampleRate, 512);
    processor.setPlayHead (&playHead);

    juce::AudioBuffer<float> buffer (2, 512), copy (2, 512);
    juce::MidiBuffer midi;
    auto differing = 0;

    for (int block = 0; block < 400; ++block)
    {
        for (int i = 0; i < 512; ++i)
        {
            // The two channels differ, so that a mix written back would show.
            const auto sample = dry->samples[(size_t) (block * 512 + i)];
            buffer.setSample (0, i, sample);
            buffer.setSample (1, i, -0.5f * sample);
        }

        copy.makeCopyOf (buffer);
        playHead.set (true, block * 512 / dry->sampleRate);
        processor.processBlock (buffer, midi);

        // Comparing bytes rather than values also catches a change too small for a tolerance, or a
        // zero whose sign has flipped. The mean of the two channels is (1 - 0.5) / 2 = 0.25 of the
        // sample, so the voice is still there for the analysis, while equal and opposite channels
        // would cancel out.
        for (int channel = 0; channel < 2; ++channel)
            differing += std::memcmp (buffer.getReadPointer (channel), copy.getReadPointer (channel), 512 * sizeof (float)) != 0 ? 1 : 0;
    }

    EXPECT_EQ (differing, 0);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! analysis().phrases().empty(); })) << "and the voice was heard";
}

TEST_F (Listening, WithoutAubioNothingIsHeardAndNothingFails)
{
    AubioLibrary::useSonameForTesting ("libaubio-not-installed.so.5");
    TamberlinAudioProcessor withoutAubio;
    withoutAubio.listenToVoice();
    FakePlayHead head;
    const auto dry = take ("dry");
    ASSERT_TRUE (dry.has_value());

    auto& voice = withoutAubio.getVoiceAnalysis();
    // The progress callback returns a constant because nothing will be heard, and a wait for real
    // progress would not end. The failure is reported by the analysis in its own time, which is
    // why it is waited for below.
    tamberlin::test::playTake (
        withoutAubio, head, *dry, 0.0, 5.0, [] { return 0.0; }, true);
    const auto failed = runMessageLoopUntil ([&] { return ! voice.failure().empty(); });
    // The name is set for the whole program, not for one processor. It goes back before the
    // outcome is asserted, since a failed ASSERT leaves the test at once and later tests would
    // then look for the library that is not installed.
    AubioLibrary::useSonameForTesting ("libaubio.so.5");
    withoutAubio.setPlayHead (nullptr);

    ASSERT_TRUE (failed);
    EXPECT_NE (voice.failure().find ("libaubio-not-installed.so.5"), std::string::npos) << voice.failure();
    EXPECT_TRUE (voice.phrases().empty());
}

namespace
{
/** The plug-in window over a processor that hears the voice, with the take played through it. */
struct VoiceWindow : Listening
{
    std::unique_ptr<TamberlinAudioProcessorEditor> editor;

    void SetUp() override
    {
        Listening::SetUp();
        editor = std::make_unique<TamberlinAudioProcessorEditor> (processor);
        panel().holdEditModeToggle.setToggleState (true, juce::dontSendNotification);
    }

    void TearDown() override
    {
        // The window refers to the processor, so it is closed first, while the processor and its
        // play head are still as the window knew them.
        editor.reset();
        Listening::TearDown();
    }

    EditModeComponent& panel() { return editor->getEditModeComponent(); }

    void startWith (const juce::String& text)
    {
        // Writes to the settings directly, as a restored state would, and not through the editor.
        // The refresh then brings the panel's editor to the same text; without it the caret
        // positions and edits that follow would work on the old one.
        processor.settings.setLyricText (text);
        panel().refreshFromProcessor();
    }

    /** Puts the caret at the start of the text's `index`-th line with words. */
    void caretToLine (int index)
    {
        juce::StringArray rows;
        rows.addLines (panel().lyricsEditor.getText());
        int position = 0, withWords = 0;

        for (const auto& row : rows)
        {
            // The counter moves on only at rows with words, because `&&` stops at a blank one,
            // while the position counts every row and its newline. In "one\n\ntwo" with index 1,
            // "one" brings the position to 4 and the blank row to 5, where "two" starts.
            if (row.trim().isNotEmpty() && withWords++ == index)
                break;

            position += row.length() + 1;
        }

        panel().lyricsEditor.setCaretPosition (position);
    }

    /** Plays a take, pressing "Insert Time" at the given play-head times, each on the next line
        with words, and waits for the presses to be looked at again. The play-head times of the
        presses, as the panel read them. */
    std::vector<double> pressWhilePlaying (const VoiceTake& take, const std::vector<double>& presses, double to)
    {
        std::vector<double> pressedAt;
        int blocks = 0;

        play (take, 0.0, to, 0.0, [&] (double time) {
            if (pressedAt.size() < presses.size() && time >= presses[pressedAt.size()])
            {
                // The number of presses made so far is also the index of the next line, so the
                // caret is placed before the new time is added. The time is read back from the
                // processor because it may differ from `time`, and it is what the panel goes by.
                // `triggerClick` only posts the click; delivering it here stamps the line before
                // the next block moves the transport.
                caretToLine ((int) pressedAt.size());
                pressedAt.push_back (*processor.readTransport().usableTime());
                panel().insertTimeButton.triggerClick();
                deliverPendingMessages();
            }

            // The message thread runs as the host plays: the window ticks.
            if (++blocks % 8 == 0)
                deliverPendingMessages();
        });

        EXPECT_TRUE (runMessageLoopUntil ([this] { return ! panel().isSnapping(); }));
        return pressedAt;
    }
};
} // namespace

TEST_F (VoiceWindow, LatePressesOfInsertTimeLandOnTheVoice)
{
    const auto dry = take ("dry");
    ASSERT_TRUE (dry.has_value());
    startWith (dry->words());

    // Late by 100 to 400 ms, and now and then early.
    const double late[] = { 0.3, 0.12, 0.4, 0.25, -0.08, 0.35, 0.18, 0.22, 0.1, 0.38 };
    std::vector<double> presses;

    for (size_t i = 0; i < std::size (late); ++i)
        presses.push_back (dry->lines[i].start + late[i]);

    // Playing goes on to the start of the eleventh line, so the voice after the tenth press is
    // heard as well and that press can still be moved. The take needs at least eleven lines for
    // this.
    const auto pressedAt = pressWhilePlaying (*dry, presses, dry->lines[std::size (late)].start);
    ASSERT_EQ (pressedAt.size(), std::size (late));

    const auto stamps = stampsOfLines (processor.settings.read().rawLyricText);
    ASSERT_GE (stamps.size(), std::size (late));

    for (size_t i = 0; i < std::size (late); ++i)
        EXPECT_NEAR (stamps[i], dry->lines[i].start, 0.03) << dry->lines[i].words << ", pressed at " << pressedAt[i];
}

TEST_F (VoiceWindow, WithoutAVoiceOrWithSnapToVoiceUntickedAPressStampsItsOwnTime)
{
    const auto dry = take ("dry");
    const auto bed = take ("bed-alone");
    ASSERT_TRUE (dry.has_value() && bed.has_value());

    struct Case
    {
        const char* name;
        VoiceTake take;
        bool snap;
    };

    const Case cases[] = {
        { "silence", silence (20.0), true },
        { "the backing alone, no voice", *bed, true },
        { "the voice, Snap to Voice unticked", *dry, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor.settings.set (&StateCodec::Settings::snapToVoice, c.snap);
        // Puts the unstamped words back, so that a case does not find the stamps of the one
        // before. The presses are placed by the dry take's lines in all three cases, even where
        // silence or the backing is played.
        startWith (dry->words());

        std::vector<double> presses;

        for (size_t i = 0; i < 5; ++i)
            presses.push_back (dry->lines[i].start + 0.25);

        const auto pressedAt = pressWhilePlaying (c.take, presses, dry->lines[5].start);
        const auto stamps = stampsOfLines (processor.settings.read().rawLyricText);
        ASSERT_EQ (pressedAt.size(), presses.size());

        // The times are compared as stamp text. A stamp holds hundredths of a second and a press
        // does not fall on one exactly, so both sides go through the same rounding.
        for (size_t i = 0; i < pressedAt.size(); ++i)
            EXPECT_EQ (LrcTimeStamp::forTime (stamps[i]), LrcTimeStamp::forTime (pressedAt[i])) << i;
    }
}

TEST_F (VoiceWindow, TimeLinesToVoiceStampsPastedWordsAtTheTakeAsOneEdit)
{
    const auto dry = take ("dry");
    ASSERT_TRUE (dry.has_value());
    tamberlin::test::StateChangeCounter changes (processor);

    // Builds the menu anew at each call, because an item's enabled state is settled when the menu
    // is made. The search goes into submenus too, and the item is returned as a copy since the
    // menu ends with the call.
    const auto menuItem = [this] (int id) {
        const auto menu = editor->makeHeaderMenu();

        for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
            if (items.getItem().itemID == id)
                return std::optional<juce::PopupMenu::Item> (items.getItem());

        return std::optional<juce::PopupMenu::Item>();
    };

    // Words pasted into the panel, and a take sung: the item is enabled only then.
    panel().lyricsEditor.insertTextAtCaret ("[ti:Demo Songs]\n" + dry->words());
    ASSERT_TRUE (deliverPendingMessages());
    const auto pasted = processor.settings.read().rawLyricText;
    ASSERT_TRUE (menuItem (TamberlinAudioProcessorEditor::timeLinesToVoiceItem).has_value());
    EXPECT_FALSE (menuItem (TamberlinAudioProcessorEditor::timeLinesToVoiceItem)->isEnabled) << "nothing sung yet";

    play (*dry, 0.0, dry->seconds());
    EXPECT_TRUE (menuItem (TamberlinAudioProcessorEditor::timeLinesToVoiceItem)->isEnabled);

    const auto changesBefore = changes.changes.load();
    editor->performMenuItem (TamberlinAudioProcessorEditor::timeLinesToVoiceItem);
    ASSERT_TRUE (deliverPendingMessages());

    const auto timed = processor.settings.read().rawLyricText;
    EXPECT_TRUE (timed.startsWith ("[ti:Demo Songs]\n")) << "tags stay as they are";
    // The first row is a tag, which would get an entry of its own and shift every stamp by one
    // against the take's lines.
    const auto stamps = stampsOfLines (timed.fromFirstOccurrenceOf ("\n", false, false));
    ASSERT_EQ (stamps.size(), dry->lines.size());
    size_t within = 0;

    for (size_t i = 0; i < stamps.size(); ++i)
        within += std::abs (stamps[i] - dry->lines[i].start) <= 0.1 ? 1u : 0u;

    // Matching whole lines to phrases is held to less than snapping a press: 0.1 s instead of
    // 0.03, and nine lines in ten. Of 20 lines, two may be further off.
    EXPECT_GE ((double) within, 0.9 * (double) stamps.size()) << timed;
    EXPECT_EQ (panel().lyricsEditor.getText(), timed);
    EXPECT_GT (changes.changes.load(), changesBefore) << "the host is told";
    EXPECT_FALSE (menuItem (TamberlinAudioProcessorEditor::timeLinesToVoiceItem)->isEnabled) << "every line is timed";

    // It says what it did, in one sentence, over the panel.
    const auto message = panel().getVoiceTimingMessage();
    EXPECT_TRUE (message.startsWith ("Stamped " + juce::String (dry->lines.size()) + " lines at the starts of the ")) << message;
    EXPECT_TRUE (message.endsWith (" phrases heard.")) << message;
    juce::AlertWindow* shown = nullptr;
    // The message window opens by way of the message loop and is not handed to the caller, so it
    // is looked for among the desktop's windows while messages are delivered.
    ASSERT_TRUE (runMessageLoopUntil ([&] {
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
                shown = alert;

        return shown != nullptr;
    }));
    EXPECT_EQ (shown->getName(), "Time Lines to Voice");
    shown->exitModalState (0);
    ASSERT_TRUE (deliverPendingMessages());

    // The editor's undo takes it back in one step.
    EXPECT_TRUE (panel().lyricsEditor.undo());
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_EQ (panel().lyricsEditor.getText(), pasted);
    EXPECT_EQ (processor.settings.read().rawLyricText, pasted);

    // Words pasted anew were not sung yet.
    panel().lyricsEditor.moveCaretToEnd();
    panel().lyricsEditor.insertTextAtCaret ("One more verse\nand another line\n");
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_FALSE (menuItem (TamberlinAudioProcessorEditor::timeLinesToVoiceItem)->isEnabled);
}

TEST_F (VoiceWindow, AltAndTheArrowsNudgeTheCaretLinesStampAndEverythingFollows)
{
    startWith ("[00:01.00]one\n[00:02.00]two\nthree");
    tamberlin::test::StateChangeCounter changes (processor);
    auto& lyrics = panel().lyricsEditor;
    const auto alt = juce::ModifierKeys::altModifier, shift = juce::ModifierKeys::shiftModifier;

    // The host stands just before the second line's stamp.
    playHead.set (false, 1.995);
    processor.setPlayHead (&playHead);
    juce::AudioBuffer<float> buffer (2, 16);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    StageView stage;
    stage.setSize (800, 400);

    struct Case
    {
        int caret;
        juce::KeyPress key;
        const char* text;
        const char* shownAt1995;
    };

    // The cases build on each other's text. The first row with its newline is 14 characters long,
    // so caret 16 is in the second row and caret 3 in the first. A plain nudge is 0.01 s and one
    // with Shift 0.1 s. At 1.995 s a stamp of 01.99 has been reached and one of 02.00 has not, so
    // a single nudge changes the line shown.
    const Case cases[] = {
        { 16, juce::KeyPress (juce::KeyPress::leftKey, alt, 0), "[00:01.00]one\n[00:01.99]two\nthree", "two" },
        { 16, juce::KeyPress (juce::KeyPress::rightKey, alt, 0), "[00:01.00]one\n[00:02.00]two\nthree", "one" },
        { 16, juce::KeyPress (juce::KeyPress::rightKey, alt | shift, 0), "[00:01.00]one\n[00:02.10]two\nthree", "one" },
        { 3, juce::KeyPress (juce::KeyPress::leftKey, alt | shift, 0), "[00:00.90]one\n[00:02.10]two\nthree", "one" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto changesBefore = changes.changes.load();
        lyrics.setCaretPosition (c.caret);
        EXPECT_TRUE (lyrics.keyPressed (c.key));
        ASSERT_TRUE (deliverPendingMessages());

        EXPECT_EQ (lyrics.getText(), c.text);
        EXPECT_EQ (processor.settings.read().rawLyricText, c.text);
        EXPECT_EQ (lyrics.getCaretPosition(), c.caret) << "the caret stays";
        EXPECT_GT (changes.changes.load(), changesBefore) << "the host is told";

        editor->getDisplayModeComponent().refreshFromProcessor();
        stage.show (processor.settings.read(), 1.995);
        EXPECT_EQ (stage.getCurrentLine(), c.shownAt1995);
    }

    // On a line without a stamp the keys move the caret by words, as the editor has them.
    lyrics.setCaretPosition (lyrics.getText().length());
    EXPECT_TRUE (lyrics.keyPressed (juce::KeyPress (juce::KeyPress::leftKey, alt, 0)));
    EXPECT_EQ (lyrics.getText(), "[00:00.90]one\n[00:02.10]two\nthree");
    EXPECT_LT (lyrics.getCaretPosition(), lyrics.getText().length());

    // Each nudge is a step of its own in the editor's undo.
    EXPECT_TRUE (lyrics.undo());
    ASSERT_TRUE (deliverPendingMessages());
    // Just the last nudge, from 01.00 to 00.90, is taken back. The second line keeps its 02.10,
    // and the caret move in between was no edit.
    EXPECT_EQ (processor.settings.read().rawLyricText, "[00:01.00]one\n[00:02.10]two\nthree");
}

TEST_F (VoiceWindow, ShowLinesEarlyLeadsTheDisplayTheStageWindowAndTheCountIn)
{
    startWith ("[00:01.00]one\n[00:20.00]two");
    const auto leadItem = [] (double lead) {
        // The menu's ids follow the order of the leads, so the index found is added to the first
        // id. Exact comparison works because the cases use the very values in the list. A lead
        // that is not there would give the id after the last one, and the check of the setting
        // would show it.
        const auto* found = std::find (std::begin (TamberlinAudioProcessorEditor::leads), std::end (TamberlinAudioProcessorEditor::leads), lead);
        return TamberlinAudioProcessorEditor::firstLeadItem + (int) (found - std::begin (TamberlinAudioProcessorEditor::leads));
    };

    struct Case
    {
        double lead, time;
        const char* current;
        int dots;
    };

    // The lead is added to the time before the line is chosen. At 19.6 s with 0.5 early the
    // display stands at 20.1, past the second stamp; at 19.0 with 1.0 it stands at exactly 20.0,
    // which already counts. The dots are the seconds left, rounded up, within the last three: 2.9
    // s left at 17.1 gives 3, 0.4 gives 1, and 3.4 gives none.
    const Case cases[] = {
        { 0.0, 19.6, "one", 1 },
        { 0.5, 19.6, "two", 0 },
        { 0.5, 19.4, "one", 1 },
        { 0.0, 16.6, "one", 0 },
        { 0.5, 16.6, "one", 3 },
        { 1.0, 19.0, "two", 0 },
    };

    juce::AudioBuffer<float> buffer (2, 16);
    juce::MidiBuffer midi;
    processor.setPlayHead (&playHead);
    StageView stage;
    stage.setSize (800, 400);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.lead) + " s early at " + juce::String (c.time));
        editor->performMenuItem (leadItem (c.lead));
        EXPECT_EQ (processor.settings.read().showLinesEarly, c.lead);

        // The display takes its time from the processor, which reads the play head while it
        // processes a block, so the block has to come before the refresh. The stage is given the
        // time directly, and both take the lead from the settings.
        playHead.set (true, c.time);
        processor.processBlock (buffer, midi);

        auto& display = editor->getDisplayModeComponent();
        display.refreshFromProcessor();
        EXPECT_EQ (tamberlin::test::childOfType<juce::Label> (display, 0, 2).getText(), c.current);

        stage.show (processor.settings.read(), c.time);
        EXPECT_EQ (stage.getCurrentLine(), c.current);
        EXPECT_EQ (stage.getCountInDots(), c.dots);
    }

    // The lead is kept with the project, and the item shows it ticked.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // JUCE's binary form of XML has 8 bytes before the text and a closing zero after it, hence the
    // offset of 8 and the length less 9. The value expected is the lead of the last case above.
    EXPECT_TRUE (juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, (int) state.getSize() - 9).contains ("showLinesEarly=\"1.0\""));
}
