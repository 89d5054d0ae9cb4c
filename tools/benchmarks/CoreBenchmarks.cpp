#include "AllocationCounter.h"
#include "FakePlayHead.h"
#include "LyricParser.h"
#include "TamberlinAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
juce::String makeSong (int numLines)
{
    const char* words[] = { "Under the lantern light we wait", "Counting the trains that never came",
                            "Your voice is paper in the rain", "Hold on, hold on, the night is long",
                            "  ", "We sing it once and then again" };
    juce::String text ("[ti:Lantern Song]\n[ar:The Wrenfield Choir]\n[al:Demo Sessions]\n");

    for (int i = 0; i < numLines; ++i)
    {
        const auto centiseconds = i * 317;
        text << juce::String::formatted ("[%02d:%02d.%02d]", (centiseconds / 6000) % 100, (centiseconds / 100) % 60, centiseconds % 100)
             << words[i % 6] << "\n";
    }

    return text;
}

void parse (benchmark::State& state)
{
    const auto text = makeSong ((int) state.range (0));

    for (auto _ : state)
        benchmark::DoNotOptimize (LyricParser::parse (text));

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) text.getNumBytesAsUTF8());
}

BENCHMARK (parse)->Arg (80)->Arg (10000)->Unit (benchmark::kMicrosecond);

/** A state block whose root has `count` attributes and then the first one again: the reader
    must compare every name with those before it, which must stay linear. Target: under 100 ms for
    100,000 attributes. */
void restoreStateWithRepeatedAttribute (benchmark::State& state)
{
    juce::MemoryOutputStream xml;
    xml << "<TamberlinState";

    for (int i = 0; i < state.range (0); ++i)
        xml << " a" << i << "=\"\"";

    xml << " a0=\"\"/>";

    // JUCE's binary wrapper around XML text: magic number, length, text, zero byte.
    juce::MemoryOutputStream block;
    block.writeInt (0x21324356);
    block.writeInt ((int) xml.getDataSize());
    block.write (xml.getData(), xml.getDataSize());
    block.writeByte (0);

    TamberlinAudioProcessor processor;

    for (auto _ : state)
        processor.setStateInformation (block.getData(), (int) block.getDataSize());

    // Read once after the loop: 1 means the settings still stand at generation 0, 0 means the
    // generation has moved on.
    state.counters["refused"] = processor.settings.read().generation == 0 ? 1.0 : 0.0;
}

BENCHMARK (restoreStateWithRepeatedAttribute)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);

/** 512 stereo frames, with no play head (range 0), a host's (range 1), or a host's while the
    voice is heard (range 2): the tap's share of the block, the analysis running on its thread. */
void processBlock (benchmark::State& state)
{
    TamberlinAudioProcessor processor;
    tamberlin::test::FakePlayHead playHead (true, 0.0);

    if (state.range (0) != 0)
        processor.setPlayHead (&playHead);

    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    if (state.range (0) == 2)
        processor.listenToVoice();

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (c, i, std::sin ((float) i * 0.01f));

    const auto allocationsBefore = AllocationCounter::countOnThisThread();

    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        playHead.advance (512);
        benchmark::ClobberMemory();
    }

    state.counters["allocations"] = (double) (AllocationCounter::countOnThisThread() - allocationsBefore);
    processor.setPlayHead (nullptr);
}

BENCHMARK (processBlock)->ArgName ("playHead")->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kNanosecond);
} // namespace
