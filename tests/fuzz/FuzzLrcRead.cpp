// Arbitrary bytes as an .lrc file: what reading takes for text survives the saved state
// unchanged, and bytes without a zero byte always read as text.

#include "FuzzSupport.h"
#include "LrcFile.h"
#include "TamberlinAudioProcessor.h"

#include <cstring>

using tamberlin::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::MemoryInputStream in (data, size, false);
    const auto read = LrcFile::read (in);
    require (read.has_value() || std::memchr (data, 0, size) != nullptr, "only zero bytes make a file not text");

    if (! read.has_value())
        return 0;

    const auto& text = *read;
    TamberlinAudioProcessor loaded;
    loaded.settings.setLyricText (text);

    juce::MemoryBlock state;
    loaded.getStateInformation (state);

    TamberlinAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());

    require (restored.settings.read().rawLyricText == text, "the loaded text survives the saved state");
    require (restored.settings.read().parsedLyrics->lines.size() == loaded.settings.read().parsedLyrics->lines.size(), "and so do its lines");
    return 0;
}
