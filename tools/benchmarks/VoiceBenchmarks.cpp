#include "AubioLibrary.h"
#include "LrcTimeStamp.h"
#include "LyricParser.h"
#include "MessageLoop.h"
#include "PhraseDetector.h"
#include "TamberlinAudioProcessor.h"
#include "VoiceTakes.h"
#include "VoiceTiming.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace
{
using tamberlin::test::VoiceTake;

/** Errors in seconds, and what the README gives of them. */
struct Errors
{
    std::vector<double> values;

    void add (double error) { values.push_back (std::abs (error)); }

    double at (double fraction) const
    {
        if (values.empty())
            return 0.0;

        auto sorted = values;
        std::sort (sorted.begin(), sorted.end());
        return sorted[(size_t) std::lround (fraction * (double) (sorted.size() - 1))];
    }

    double shareWithin (double bound) const
    {
        return values.empty() ? 0.0 : (double) std::count_if (values.begin(), values.end(), [bound] (double e) { return e <= bound; }) / (double) values.size();
    }
};

/** How late a press comes for each line: 100 to 400 ms late, and every eighth line early by 50 to
    100 ms, the same each run. */
std::vector<double> pressLatenesses (size_t count)
{
    std::vector<double> late;
    juce::Random random (2027);

    for (size_t i = 0; i < count; ++i)
        late.push_back (i % 8 == 5 ? -0.05 - 0.05 * random.nextDouble() : 0.1 + 0.3 * random.nextDouble());

    return late;
}

/** The phrases a processor hears in a take played through it in real time's order. */
std::vector<SungPhrase> hear (const VoiceTake& take)
{
    TamberlinAudioProcessor processor;
    tamberlin::test::FakePlayHead playHead;
    processor.prepareToPlay (take.sampleRate, 512);
    processor.listenToVoice();

    auto& analysis = processor.getVoiceAnalysis();
    const auto heard = [&analysis] { return analysis.progress().heardUpTo; };
    tamberlin::test::playTake (processor, playHead, take, 0.0, take.seconds() + 1.0, heard);

    tamberlin::test::runMessageLoopUntil ([&] { return heard() >= take.seconds(); }, 30000);

    processor.setPlayHead (nullptr);
    return analysis.phrases();
}

/** The stamps "Time Lines to Voice" gives the take's words, a line each; nothing for a line it
    left untimed. */
std::vector<std::optional<double>> timedLines (const VoiceTake& take, const std::vector<SungPhrase>& phrases)
{
    const auto timing = VoiceTiming::timeLines (take.words(), phrases);
    juce::StringArray rows;
    rows.addLines (timing.text);
    std::vector<std::optional<double>> stamps;

    for (const auto& row : rows)
    {
        if (row.trim().isEmpty())
            continue;

        stamps.push_back (LrcTimeStamp::startsText (row) ? std::optional<double> (LrcTimeStamp::secondsAt (row.toRawUTF8())) : std::nullopt);
    }

    return stamps;
}

/** How close "Insert Time" lands to where each line's singing starts, pressed late as people
    press it, and "Time Lines to Voice" on the take's words, in takes made by espeak-ng and
    sox (tools/make-takes.sh); and that without a voice every press stamps its own time. */
void voiceAccuracy (benchmark::State& state)
{
    const char* names[] = { "dry", "breaths", "reverb", "bed", "reverb-bed" };

    for (auto _ : state)
    {
        std::printf ("\n%-11s %5s %7s  %-17s %-17s %9s %11s\n", "take", "lines", "phrases", "press, median/95%", "snapped", "<= 30 ms", "timed <= 0.1 s");
        Errors allBefore, allAfter, allTimed;

        for (const auto* name : names)
        {
            const auto take = VoiceTake::load (name);

            if (! take.has_value())
            {
                state.SkipWithError ("the takes were not made: build the tamberlin-takes target");
                return;
            }

            const auto phrases = hear (*take);
            const auto late = pressLatenesses (take->lines.size());
            Errors before, after, timed;

            for (size_t i = 0; i < take->lines.size(); ++i)
            {
                const auto truth = take->lines[i].start;
                const auto pressed = truth + late[i];
                before.add (pressed - truth);
                after.add (VoiceTiming::snap (phrases, pressed).value_or (pressed) - truth);
            }

            const auto stamps = timedLines (*take, phrases);

            for (size_t i = 0; i < take->lines.size(); ++i)
                timed.add (i < stamps.size() && stamps[i].has_value() ? *stamps[i] - take->lines[i].start : 1.0e9);

            std::printf ("%-11s %5zu %7zu  %5.0f / %4.0f ms    %5.0f / %4.0f ms    %7.1f %% %9.1f %%\n", name, take->lines.size(), phrases.size(),
                         before.at (0.5) * 1000.0, before.at (0.95) * 1000.0, after.at (0.5) * 1000.0, after.at (0.95) * 1000.0,
                         after.shareWithin (0.03) * 100.0, timed.shareWithin (0.1) * 100.0);

            for (auto* all : { &allBefore, &allAfter, &allTimed })
                for (const auto value : (all == &allBefore ? before : all == &allAfter ? after
                                                                                       : timed)
                                            .values)
                    all->add (value);
        }

        // No voice: the bed alone, pressed where the lines would start.
        const auto bed = VoiceTake::load ("bed-alone");
        const auto sung = VoiceTake::load ("breaths");
        const auto phrases = hear (*bed);
        const auto late = pressLatenesses (sung->lines.size());
        auto ownTime = 0;

        for (size_t i = 0; i < sung->lines.size(); ++i)
        {
            const auto pressed = sung->lines[i].start + late[i];
            ownTime += VoiceTiming::snap (phrases, pressed).has_value() ? 0 : 1;
        }

        std::printf ("%-11s %5zu %7zu  every press its own time: %d of %zu\n", "bed alone", sung->lines.size(), phrases.size(), ownTime, sung->lines.size());

        state.counters["snappedMedianMs"] = allAfter.at (0.5) * 1000.0;
        state.counters["snapped95Ms"] = allAfter.at (0.95) * 1000.0;
        state.counters["within30ms"] = allAfter.shareWithin (0.03);
        state.counters["timedWithin100ms"] = allTimed.shareWithin (0.1);
    }
}

BENCHMARK (voiceAccuracy)->Iterations (1)->Unit (benchmark::kSecond);

/** A block of 512 stereo frames at 48 kHz of a tone, handed to a tap block after block, and the
    packets the analysis thread would read taken from it. */
struct TapBlocks
{
    explicit TapBlocks (bool listening)
    {
        tap.setListening (listening);

        for (int i = 0; i < 512; ++i)
            left[(size_t) i] = right[(size_t) i] = std::sin ((float) i * 0.01f);
    }

    void write()
    {
        const float* channels[] = { left.data(), right.data() };
        tap.write (channels, 2, 512, 48000.0, time);
        time += 512 / 48000.0;
    }

    void read()
    {
        while (tap.read (packet))
            benchmark::DoNotOptimize (packet.samples[0]);
    }

    VoiceTap tap;
    std::vector<float> left = std::vector<float> (512), right = std::vector<float> (512);
    VoiceTap::Packet packet;
    double time = 0.0;
};

/** What the audio thread adds to a block of 512 stereo frames at 48 kHz while the voice is heard:
    the mix to one channel, the average down to 16 kHz and the packet handed over, the reader's
    copy of it included, which the analysis thread makes. */
void voiceTapBlock (benchmark::State& state)
{
    TapBlocks blocks (true);

    for (auto _ : state)
    {
        blocks.write();
        blocks.read();
    }

    state.counters["dropped"] = blocks.tap.countDropped();
}

BENCHMARK (voiceTapBlock)->Unit (benchmark::kNanosecond);

/** The same block with cold caches, as a host's thread finds them after the rest of the
    process ran between two blocks a sound card paces: the caches are flushed by a sweep over
    more memory than they hold before each block, which is not timed. */
void voiceTapBlockCold (benchmark::State& state)
{
    TapBlocks blocks (state.range (0) != 0);
    std::vector<char> sweep ((size_t) 64 << 20);

    for (auto _ : state)
    {
        blocks.read();

        for (size_t i = 0; i < sweep.size(); i += 64)
            sweep[i] = (char) (sweep[i] + 1);

        // The block itself is fresh: the host has just written it.
        for (int i = 0; i < 512; ++i)
            benchmark::DoNotOptimize (blocks.left[(size_t) i] + blocks.right[(size_t) i]);

        benchmark::ClobberMemory();
        const auto started = std::chrono::steady_clock::now();
        blocks.write();
        benchmark::ClobberMemory();
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count());
    }
}

BENCHMARK (voiceTapBlockCold)->ArgName ("listening")->Arg (0)->Arg (1)->Unit (benchmark::kNanosecond)->Iterations (2000)->UseManualTime();

/** The analysis thread's work for a sung take: aubio's pitch tracker and onset detector and the
    phrase finding, per second of audio; the counter is its share of one core in real time. */
void phraseDetection (benchmark::State& state)
{
    const auto take = VoiceTake::load ("dry");
    AubioLibrary aubio;

    if (! take.has_value() || ! aubio.available())
    {
        state.SkipWithError ("the takes were not made, or aubio is missing");
        return;
    }

    // The take at the analysis rate, as the tap hands it over.
    std::vector<float> samples;

    for (size_t i = 0; i + 3 <= take->samples.size(); i += 3)
        samples.push_back ((take->samples[i] + take->samples[i + 1] + take->samples[i + 2]) / 3.0f);

    std::clock_t processor = 0;

    for (auto _ : state)
    {
        const auto started = std::clock();
        PhraseDetector detector (aubio);
        detector.begin (0.0, 16000.0);

        for (size_t i = 0; i + VoiceTap::packetLength <= samples.size(); i += VoiceTap::packetLength)
            detector.push (samples.data() + i, VoiceTap::packetLength);

        detector.end();
        benchmark::DoNotOptimize (detector.takeEnded());
        processor += std::clock() - started;
    }

    state.counters["audioSeconds"] = take->seconds();
    state.counters["percentOfACore"] = 100.0 * (double) processor / CLOCKS_PER_SEC / ((double) state.iterations() * take->seconds());
}

BENCHMARK (phraseDetection)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
} // namespace
