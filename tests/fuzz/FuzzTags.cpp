// Arbitrary lyric text and song-information value: the tag line is written exactly once, and
// writing the same value again changes nothing.

#include "FuzzSupport.h"
#include "lyrics/SongInfoTags.h"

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

    const auto once = SongInfoTags::withTagLine (text, tag, value);
    const auto twice = SongInfoTags::withTagLine (once, tag, value);

    // The lines that start with this tag, before and after: the first is rewritten in place,
    // or one is put first when there was none; no other is added, dropped or changed.
    const auto tagLines = [prefix = "[" + tag + ":"] (const juce::String& lyrics) {
        juce::StringArray lines, found;
        lines.addLines (lyrics);

        for (const auto& line : lines)
            if (line.trim().startsWithIgnoreCase (prefix))
                found.add (line);

        return found;
    };

    const auto before = tagLines (text), after = tagLines (once);

    require (once == twice, "writing the same value twice changes nothing");
    require (! once.containsChar ('\r'), "line breaks become line feeds");
    require (after.size() == juce::jmax (1, before.size()), "the tag line is written exactly once");
    require (after[0] == "[" + tag + ":" + value + "]", "the first tag line holds the value");

    for (int i = 1; i < after.size(); ++i)
        require (after[i] == before[i], "later tag lines stay as they were");

    return 0;
}
