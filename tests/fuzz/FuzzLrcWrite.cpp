// Lyric text saved as "Save LRC" saves it: the file reads back as the same text, with each line
// feed as CR LF, unless it is larger, or holds a longer word, than a file that loads.

#include "FuzzEntryPoints.h"
#include "FuzzSupport.h"
#include "LrcFile.h"
#include "Surrogates.h"

using tamberlin::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto file = juce::File::createTempFile (".lrc");
    const auto text = tamberlin::fuzz::textFrom (data, size);

    require (LrcFile::write (file, text), "the text is written");

    // What is written: UTF-8 of the text, surrogates resolved, each line feed not after a
    // carriage return as CR LF. A mark at the start reads as no part of the text.
    const auto resolved = Surrogates::resolved (text);
    juce::MemoryOutputStream written;
    juce::juce_wchar last = 0;

    for (auto p = resolved.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c == '\n' && last != '\r')
            written.appendUTF8Char ('\r');

        written.appendUTF8Char (c);
        last = c;
    }

    auto expected = written.toUTF8();

    if (expected.startsWithChar (0xfeff))
        expected = expected.substring (1);

    const auto reading = LrcFile::read (file);

    if (reading.failure == LrcFile::Failure::tooLarge || reading.failure == LrcFile::Failure::wordTooLong)
        return 0;

    require (reading.text.has_value(), "a saved file reads");
    require (*reading.text == expected, "as the text that was saved");
    return 0;
}
