// Arbitrary bytes as a saved state. Whatever a block does to an instance, saving that instance
// and restoring the result elsewhere must reproduce it exactly.

#include "FuzzSupport.h"
#include "TamberlinAudioProcessor.h"

using tamberlin::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    TamberlinAudioProcessor restored;
    restored.setStateInformation (data, (int) size);

    juce::MemoryBlock first;
    restored.getStateInformation (first);

    TamberlinAudioProcessor copy;
    copy.setStateInformation (first.getData(), (int) first.getSize());

    juce::MemoryBlock second;
    copy.getStateInformation (second);

    require (first == second, "a restored state saves and restores unchanged");
    require (copy.settings.read().rawLyricText == restored.settings.read().rawLyricText, "the lyric text survives");
    return 0;
}
