// Arbitrary lyric text and song-information value: the parser reads back exactly the value the
// field wrote, writing it again changes nothing, and no other line changes.

#include "FuzzEntryPoints.h"
#include "FuzzSupport.h"
#include "LyricParser.h"
#include "SongInfoTags.h"

#include <fuzzer/FuzzedDataProvider.h>

using tamberlin::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzedDataProvider provider (data, size);
    const int which = provider.ConsumeIntegralInRange<int> (0, 2);
    const char* tags[] = { "ti", "ar", "al" };
    const juce::String tag (tags[which]);
    const auto valueBytes = provider.ConsumeRandomLengthString (200);
    const auto textBytes = provider.ConsumeRemainingBytes<uint8_t>();

    // The song fields are single-line editors, which turn pasted line breaks into spaces.
    const auto value = tamberlin::fuzz::textFrom (reinterpret_cast<const uint8_t*> (valueBytes.data()), valueBytes.size())
                           .replaceCharacters ("\r\n", "  ");
    const auto text = tamberlin::fuzz::textFrom (textBytes.data(), textBytes.size());

    const auto once = SongInfoTags::withTagLine (text, tag, value);
    const auto parsed = LyricParser::parse (once);
    const juce::String readBack[] = { parsed.title, parsed.artist, parsed.album };

    require (readBack[which] == value, "the parser reads back exactly the value written");
    require (SongInfoTags::withTagLine (once, tag, value) == once, "writing the same value twice changes nothing");
    require (! once.containsChar ('\r'), "line breaks become line feeds");

    // One line rewritten in place, or one put first; every other line as it was.
    juce::StringArray before, after;
    before.addLines (text);
    after.addLines (once);
    const auto written = "[" + tag + ":" + value + "]";

    if (after.size() == before.size() + 1)
    {
        require (after[0] == written, "a new tag line goes first");
        after.remove (0);
        require (after == before, "and the others stay");
    }
    else
    {
        require (after.size() == before.size(), "no line is lost");
        int changed = 0;

        for (int i = 0; i < after.size(); ++i)
            if (after[i] != before[i])
                changed += after[i] == written ? 1 : 100;

        require (changed <= 1, "only the tag line changes");
    }

    return 0;
}
