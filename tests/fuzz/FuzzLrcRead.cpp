// Arbitrary bytes as an .lrc file: reading never fails, and the text it gives survives the
// saved state unchanged.

#include "FuzzSupport.h"
#include "core/TamberlinAudioProcessor.h"
#include "ui/LrcFile.h"

using tamberlin::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::MemoryInputStream in (data, size, false);
    const auto text = LrcFile::read (in);

    TamberlinAudioProcessor loaded;
    loaded.rawLyricText = text;
    loaded.reparseLyrics();

    juce::MemoryBlock state;
    loaded.getStateInformation (state);

    TamberlinAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());

    require (restored.rawLyricText == text, "the loaded text survives the saved state");
    require (restored.parsedLyrics.lines.size() == loaded.parsedLyrics.lines.size(), "and so do its lines");
    return 0;
}
