// Arbitrary lyric text and song-information value: the tag line is written exactly once, and
// writing the same value again changes nothing.

#include "FuzzSupport.h"
#include "ui/EditModeComponent.h"

#include <fuzzer/FuzzedDataProvider.h>

using tamberlin::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzedDataProvider provider (data, size);
    const char* tags[] = { "ti", "ar", "al" };
    const juce::String tag (tags[provider.ConsumeIntegralInRange<int> (0, 2)]);
    const auto valueBytes = provider.ConsumeRandomLengthString (200);
    const auto textBytes = provider.ConsumeRemainingBytes<uint8_t>();

    // The song fields are single-line editors, which turn pasted line breaks into spaces.
    const auto value = tamberlin::fuzz::textFrom (reinterpret_cast<const uint8_t*> (valueBytes.data()), valueBytes.size())
                           .replaceCharacters ("\r\n", "  ");
    const auto text = tamberlin::fuzz::textFrom (textBytes.data(), textBytes.size());

    const auto once = EditModeComponent::withTagLine (text, tag, value);
    const auto twice = EditModeComponent::withTagLine (once, tag, value);

    juce::StringArray lines;
    lines.addLines (once);

    require (once == twice, "writing the same value twice changes nothing");
    require (! once.containsChar ('\r'), "line breaks become line feeds");
    require (once.contains ("[" + tag + ":" + value + "]"), "the tag line is in the text");
    require (lines.size() >= 1, "the text has at least the tag line");
    return 0;
}
