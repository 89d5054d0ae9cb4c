// Arbitrary bytes as an .lrc file: what reading takes for text survives the saved state
// unchanged, valid UTF-8 always reads as text, and only zero bytes or a legacy encoding that
// cannot be told or decoded make a file not text.

#include "FuzzSupport.h"
#include "LrcFile.h"
#include "TamberlinAudioProcessor.h"

#include <cstring>

using tamberlin::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::MemoryInputStream in (data, size, false);
    const auto reading = LrcFile::read (in);
    const auto hasZeros = std::memchr (data, 0, size) != nullptr;
    const auto isUtf8 = ! hasZeros && juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (data), (int) size);
    require (reading.text.has_value() || ! isUtf8, "UTF-8 always reads as text");
    require (reading.text.has_value() || hasZeros || reading.failure == LrcFile::Failure::unknownEncoding
                 || reading.failure == LrcFile::Failure::notInEncoding,
             "without zero bytes, only an encoding that cannot be read makes a file not text");
    require (reading.text.has_value() == (reading.failure == LrcFile::Failure::none), "a reading has text or a failure");

    if (! reading.text.has_value())
        return 0;

    const auto& text = *reading.text;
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
