#include "LrcConversion.h"
#include "LrcFile.h"

#include <benchmark/benchmark.h>

#include <iconv.h>

namespace
{
/** A song of `numLines` lines in Chinese, stamped in the plug-in's own form or, with
    `otherForms`, as other tools write: stamps without hundredths or with milliseconds, and a
    chorus stamped twice on one line. */
juce::String makeSong (int numLines, bool otherForms)
{
    // Four characters a line, so that 10,000 lines stay within the largest file taken.
    const char* words[] = { "\xe6\x9c\x88\xe5\x85\x89\xe7\x85\xa7\xe6\xb2\xb3", "\xe5\xb0\x8f\xe8\x88\xb9\xe6\x85\xa2\xe6\x91\x87",
                            "\xe9\xa3\x8e\xe5\x90\xb9\xe5\xa4\xb4\xe5\x8f\x91", "\xe4\xbd\xa0\xe5\x9c\xa8\xe8\xbf\x9c\xe6\x96\xb9" };
    juce::String text (juce::CharPointer_UTF8 ("[ti:\xe6\x9c\x88\xe5\x85\x89]\n[ar:\xe6\x9e\x97\xe6\x99\x93]\n"));

    for (int i = 0; i < numLines; ++i)
    {
        const auto centiseconds = i * 57;
        const auto minutes = (centiseconds / 6000) % 100, seconds = (centiseconds / 100) % 60, hundredths = centiseconds % 100;

        if (! otherForms)
            text << juce::String::formatted ("[%02d:%02d.%02d]", minutes, seconds, hundredths);
        else if (i % 4 == 3)
            text << juce::String::formatted ("[%02d:%02d.%02d][%02d:%02d.%02d]", minutes, seconds, hundredths, (minutes + 1) % 100, seconds, hundredths);
        else if (i % 2 == 0)
            text << juce::String::formatted ("[%02d:%02d]", minutes, seconds);
        else
            text << juce::String::formatted ("[%02d:%02d.%03d]", minutes, seconds, hundredths * 10);

        text << juce::String::fromUTF8 (words[i % 4]) << "\n";
    }

    return text;
}

juce::MemoryBlock encoded (const juce::String& text, const char* encoding)
{
    juce::MemoryBlock out ((size_t) text.getNumBytesAsUTF8() * 2 + 16);
    auto converter = iconv_open (encoding, "UTF-8");
    auto* in = const_cast<char*> (text.toRawUTF8());
    auto inLeft = text.getNumBytesAsUTF8();
    auto* written = static_cast<char*> (out.getData());
    auto outLeft = out.getSize();
    iconv (converter, &in, &inLeft, &written, &outLeft);
    iconv_close (converter);
    out.setSize (out.getSize() - outLeft);
    return out;
}

/** What a load does with a 10,000-line file before asking anything: read and decode it, look
    for timing in other forms, and convert it when there is some. Arg 0: UTF-8 in the plug-in's
    own form, read alone; 1: the same, read and looked through; 2: UTF-8 in other forms; 3: GBK
    in other forms, its encoding detected first. */
void loadTenThousandLines (benchmark::State& state)
{
    const auto kind = state.range (0);
    const auto song = makeSong (10000, kind >= 2);
    const auto file = kind == 3 ? encoded (song, "GBK") : juce::MemoryBlock (song.toRawUTF8(), song.getNumBytesAsUTF8());

    for (auto _ : state)
    {
        juce::MemoryInputStream in (file, false);
        const auto reading = LrcFile::read (in);

        if (! reading.text.has_value())
        {
            state.SkipWithError ("the file was not read");
            break;
        }

        if (kind >= 1 && LrcConversion::isNeeded (*reading.text))
            benchmark::DoNotOptimize (LrcConversion::convert (*reading.text));

        benchmark::DoNotOptimize (reading);
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) file.getSize());
    state.counters["kB"] = (double) file.getSize() / 1000.0;
}

BENCHMARK (loadTenThousandLines)->Arg (0)->Arg (1)->Arg (2)->Arg (3)->Unit (benchmark::kMillisecond);

/** Texts as large as a file that loads, of the kinds that once cost conversion the most. Arg 0:
    one line of thousands of stamps before long words, each stamp a copy of them; 1: word stamps
    nested so that removing each makes the next; 2: a karaoke file with a stamp before every
    character; 3: one line of line stamps after words. */
juce::String worstForConversion (int kind)
{
    const auto largest = (int) LrcFile::largestSize;
    juce::String text;

    if (kind == 0)
    {
        text << juce::String::repeatedString ("[00:00.00] ", 16384);
        text << juce::String::repeatedString ("la ", (largest - text.length()) / 3);
    }
    else if (kind == 1)
    {
        const auto depth = (largest - 20) / 10;
        text << "[00:00.00]" << juce::String::repeatedString ("<0", depth) << "<00:01.00>" << juce::String::repeatedString ("0:01.00>", depth);
    }
    else if (kind == 2)
    {
        for (int line = 0; text.length() < largest - 500; ++line)
        {
            text << juce::String::formatted ("[%02d:%02d.00]", (line / 60) % 100, line % 60);

            for (int character = 0; character < 40; ++character)
                text << juce::String::formatted ("<%02d:%02d.%02d>", (line / 60) % 100, line % 60, character * 2) << juce::String::charToString (0x3042 + character);

            text << "\n";
        }
    }
    else
    {
        text << "[00:00.00]";

        for (int i = 0; text.length() < largest - 20; ++i)
            text << "sing" << juce::String::formatted ("[%02d:%02d.%02d]", (i / 6000) % 100, (i / 100) % 60, i % 100);
    }

    return text;
}

void convertTheWorstText (benchmark::State& state)
{
    const auto text = worstForConversion ((int) state.range (0));

    for (auto _ : state)
        benchmark::DoNotOptimize (LrcConversion::convert (text));

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) text.getNumBytesAsUTF8());
    state.counters["kB"] = (double) text.getNumBytesAsUTF8() / 1000.0;
}

BENCHMARK (convertTheWorstText)->Arg (0)->Arg (1)->Arg (2)->Arg (3)->Unit (benchmark::kMillisecond);
} // namespace
