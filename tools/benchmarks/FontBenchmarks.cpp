#include "FontFileScan.h"

#include <benchmark/benchmark.h>

namespace
{
// The installed faces found as JUCE finds them: from fontconfig's cache (0), as a window's first
// text does, or by opening every font file (1), as JUCE's own list does.
void fontScan (benchmark::State& state)
{
    const auto source = state.range (0) == 0 ? FontFileScan::Source::fontconfigCache : FontFileScan::Source::fontFiles;
    int faces = 0;

    for (auto _ : state)
        faces = FontFileScan (source).getFamilies().size();

    state.counters["families"] = faces;
}
} // namespace

BENCHMARK (fontScan)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
