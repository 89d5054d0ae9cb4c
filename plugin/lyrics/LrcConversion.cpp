#include "LrcConversion.h"

#include "LrcFile.h"
#include "LrcLines.h"
#include "LrcStampForms.h"
#include "LrcStampRuns.h"
#include "LrcTimeStamp.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace
{
using Stamp = LrcStampForms::Stamp;

/** A time rounded to hundredths, if a stamp of the parser's form is written for it. */
std::optional<int> writableHundredths (juce::int64 milliseconds) noexcept
{
    const auto halfUp = milliseconds + 5;
    const auto hundredths = halfUp >= 0 ? halfUp / 10 : -((-halfUp + 9) / 10);

    if (hundredths < 0 || hundredths > LrcTimeStamp::latestHundredths)
        return {};

    return (int) hundredths;
}

/** The break the text's lines end with: its first one, LF if it has none. */
juce::String lineBreakOf (const juce::String& text)
{
    const auto at = text.indexOfAnyOf ("\r\n");

    if (at < 0 || text[at] == '\n')
        return "\n";

    return text[at + 1] == '\n' ? "\r\n" : "\r";
}

/** A timed line of the converted text, with the untimed lines that follow it. */
struct Block
{
    int hundredths = 0;
    juce::String line;
    std::vector<juce::String> followers;
};

/** The words a line's stamps stand for: each run of stamps and the words up to the next. */
struct Segment
{
    std::vector<Stamp> stamps;
    const char* wordsBegin = nullptr;
    const char* wordsEnd = nullptr;
};

} // namespace

bool LrcConversion::isNeeded (const juce::String& text)
{
    auto otherForms = false;
    juce::int64 offset = 0;

    LrcLines::forEachLine (text, [&] (const char* lineBegin, const char* lineEnd) {
        const auto [begin, end] = LrcLines::trim (lineBegin, lineEnd);

        if (otherForms || begin == end || *begin != '[')
            return;

        int stamps = 0;
        unsigned forms = 0;
        const auto* textBegin = LrcStampRuns::readRun (begin, end, [&] (const Stamp& stamp) {
            ++stamps;
            forms |= stamp.forms;
        });

        if (stamps == 0)
        {
            if (const auto tag = LrcStampRuns::readOffset (begin, end))
                offset = *tag;
        }
        else
        {
            otherForms = stamps > 1 || forms != 0 || LrcStampRuns::hasStampAmongWords (textBegin, end);
        }
    });

    return otherForms || offset != 0;
}

LrcConversion::Conversion LrcConversion::convert (const juce::String& text)
{
    Survey survey;

    // The last offset tag holds, as the parser takes the last of each song-information tag.
    LrcLines::forEachLine (text, [&survey] (const char* lineBegin, const char* lineEnd) {
        const auto [begin, end] = LrcLines::trim (lineBegin, lineEnd);

        if (const auto offset = LrcStampRuns::readOffset (begin, end))
            survey.offsetMilliseconds = *offset;
    });

    const auto lineBreak = lineBreakOf (text);
    std::vector<juce::String> header;
    std::vector<Block> blocks;
    std::vector<Segment> segments;

    // What the converted text would take, counted before a line is made, so that it stops
    // before it outgrows what loads; from then on only the survey goes on.
    size_t bytes = 0;
    const auto fits = [&] (size_t lineBytes) {
        bytes += lineBytes + lineBreak.getNumBytesAsUTF8();
        survey.tooLargeToConvert = survey.tooLargeToConvert || bytes > (size_t) LrcFile::largestSize;
        return ! survey.tooLargeToConvert;
    };

    // Untimed lines follow the first copy of the timed line before them.
    std::optional<size_t> followed;
    const auto untimed = [&] (juce::String line) {
        if (fits (line.getNumBytesAsUTF8()))
            (followed.has_value() ? blocks[*followed].followers : header).push_back (std::move (line));
    };

    LrcLines::forEachLine (text, [&] (const char* lineBegin, const char* lineEnd) {
        const auto [begin, end] = LrcLines::trim (lineBegin, lineEnd);
        const auto wholeLine = [lineBegin = lineBegin, lineEnd = lineEnd] {
            return juce::String (juce::CharPointer_UTF8 (lineBegin), juce::CharPointer_UTF8 (lineEnd));
        };

        segments.clear();
        segments.push_back ({});
        unsigned forms = 0;
        const auto collect = [&] (const Stamp& stamp) {
            segments.back().stamps.push_back (stamp);
            forms |= stamp.forms;
        };

        const auto* textBegin = begin != end && *begin == '[' ? LrcStampRuns::readRun (begin, end, collect) : begin;

        if (segments.front().stamps.empty())
        {
            // An offset tag on a line of its own is applied; anywhere else it is words.
            if (! LrcStampRuns::readOffset (begin, end).has_value())
                untimed (wholeLine());

            return;
        }

        // A line stamp after words starts a line of its own; word stamps only leave the text.
        const auto words = LrcStampRuns::withoutWordStamps (textBegin, end);
        const auto* const wordsEnd = words.data() + words.size();
        segments.back().wordsBegin = words.data();

        for (const auto* p = words.data(); p < wordsEnd;)
        {
            const char* after = nullptr;

            if (*p != '[' || ! LrcStampForms::read (p, wordsEnd, '[', ']', after).has_value())
            {
                ++p;
                continue;
            }

            auto* wordsStop = p;

            while (wordsStop > segments.back().wordsBegin && LrcStampRuns::isBlank (wordsStop[-1]))
                --wordsStop;

            segments.back().wordsEnd = wordsStop;
            segments.push_back ({});
            forms |= stampsAfterWords;
            p = LrcStampRuns::readRun (p, wordsEnd, collect);
            segments.back().wordsBegin = p;
        }

        segments.back().wordsEnd = wordsEnd;

        if (segments.front().stamps.size() > 1)
            forms |= severalStamps;

        if (words.size() != (size_t) (end - textBegin))
            forms |= wordStamps;

        if (forms == 0 && survey.offsetMilliseconds == 0)
        {
            if (fits ((size_t) (lineEnd - lineBegin)))
            {
                followed = blocks.size();
                blocks.push_back ({ (int) (segments.front().stamps.front().milliseconds / 10), wholeLine(), {} });
            }

            return;
        }

        if (forms != 0)
        {
            ++survey.linesInOtherForms;
            survey.forms |= forms;
        }

        std::optional<size_t> firstWritten;

        for (const auto& segment : segments)
        {
            const auto wordBytes = (size_t) (segment.wordsEnd - segment.wordsBegin);
            const auto segmentWords = juce::String::fromUTF8 (segment.wordsBegin, (int) wordBytes);
            auto written = false;

            for (const auto& stamp : segment.stamps)
            {
                if (const auto hundredths = writableHundredths (stamp.milliseconds - survey.offsetMilliseconds))
                {
                    written = true;

                    if (! fits ((size_t) LrcTimeStamp::length + wordBytes))
                        continue;

                    if (! firstWritten.has_value())
                        firstWritten = blocks.size();

                    blocks.push_back ({ *hundredths, LrcTimeStamp::forHundredths (*hundredths) + segmentWords, {} });
                }
                else
                {
                    ++survey.unwritableStamps;
                }
            }

            // The words of a stamp that cannot be written stay as a line of their own, unless
            // there they would read as an offset tag, which the text never asked for.
            if (const auto kept = segmentWords.trimStart(); ! written && ! LrcStampRuns::readOffset (kept.toRawUTF8(), kept.toRawUTF8() + kept.getNumBytesAsUTF8()).has_value())
                untimed (kept);
        }

        if (firstWritten.has_value())
            followed = firstWritten;
    });

    if (! survey.needsConversion() || survey.tooLargeToConvert)
        return { text, survey };

    std::stable_sort (blocks.begin(), blocks.end(), [] (const Block& a, const Block& b) { return a.hundredths < b.hundredths; });

    juce::MemoryOutputStream out (bytes + 16);
    auto first = true;
    const auto add = [&] (const juce::String& line) {
        if (! first)
            out << lineBreak;

        out << line;
        first = false;
    };

    for (const auto& line : header)
        add (line);

    for (const auto& block : blocks)
    {
        add (block.line);

        for (const auto& line : block.followers)
            add (line);
    }

    if (text.endsWithChar ('\n') || text.endsWithChar ('\r'))
        out << lineBreak;

    return { out.toUTF8(), survey };
}
