#include "LrcConversion.h"

#include "LrcFile.h"
#include "LrcLines.h"
#include "LrcStampForms.h"
#include "LrcTimeStamp.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace
{
using Stamp = LrcStampForms::Stamp;

bool isBlank (char c) noexcept
{
    return c == ' ' || c == '\t';
}

/** Reads the stamps that start at `begin`, blanks between them allowed, calling `onStamp` for
    each; where the text after them begins (`begin` itself when none starts there). */
template <typename OnStamp>
const char* readStampRun (const char* begin, const char* end, OnStamp&& onStamp)
{
    auto* textBegin = begin;

    for (auto first = true;; first = false)
    {
        const auto* p = textBegin;

        while (! first && p < end && isBlank (*p))
            ++p;

        const char* after = nullptr;
        const auto stamp = LrcStampForms::read (p, end, '[', ']', after);

        if (! stamp.has_value())
            return textBegin;

        onStamp (*stamp);
        textBegin = after;
    }
}

bool hasStampAmongWords (const char* begin, const char* end) noexcept
{
    for (auto* p = begin; p < end; ++p)
        if (const char* after = nullptr; (*p == '<' || *p == '[') && LrcStampForms::readEither (p, end, after).has_value())
            return true;

    return false;
}

/** The words without their word stamps (<mm:ss.xx>). Removing one may join the characters
    around it into another, which goes too: a stamp ends with '>', so after each '>' kept the
    end of what is kept is looked at, no further back than a stamp is long, which keeps it
    linear. Only ASCII is removed, so the UTF-8 stays whole. */
std::string withoutWordStamps (const char* begin, const char* end)
{
    std::string kept;
    kept.reserve ((size_t) (end - begin));

    for (auto* p = begin; p < end; ++p)
    {
        kept += *p;

        if (*p != '>')
            continue;

        const auto size = kept.size();
        const auto earliest = size > (size_t) LrcStampForms::longest ? size - (size_t) LrcStampForms::longest : 0;

        for (auto open = size - 1; open-- > earliest;)
        {
            const char* after = nullptr;

            if (kept[open] == '<' && LrcStampForms::read (kept.data() + open, kept.data() + size, '<', '>', after).has_value()
                && after == kept.data() + size)
            {
                kept.resize (open);
                break;
            }
        }
    }

    return kept;
}

/** The milliseconds an [offset:] tag asks for, if the trimmed line is one. */
std::optional<juce::int64> readOffset (const char* begin, const char* end) noexcept
{
    if (end - begin < 2 || *begin != '[' || end[-1] != ']')
        return {};

    const auto* p = begin + 1;
    const auto* const close = end - 1;

    while (p < close && isBlank (*p))
        ++p;

    for (const auto* key = "offset"; *key != 0; ++key, ++p)
        if (p >= close || juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) *p) != (juce::juce_wchar) *key)
            return {};

    while (p < close && isBlank (*p))
        ++p;

    if (p >= close || *p++ != ':')
        return {};

    while (p < close && isBlank (*p))
        ++p;

    const auto negative = p < close && *p == '-';

    if (p < close && (*p == '-' || *p == '+'))
        ++p;

    juce::int64 value = 0;
    int digits = 0;

    // Digits past the seventh make no offset; they are counted, not added.
    for (; p < close && *p >= '0' && *p <= '9'; ++p, ++digits)
        if (digits < 7)
            value = value * 10 + (*p - '0');

    while (p < close && isBlank (*p))
        ++p;

    if (digits == 0 || digits > 7 || p != close)
        return {};

    return negative ? -value : value;
}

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
        const auto* textBegin = readStampRun (begin, end, [&] (const Stamp& stamp) {
            ++stamps;
            forms |= stamp.forms;
        });

        if (stamps == 0)
        {
            if (const auto tag = readOffset (begin, end))
                offset = *tag;
        }
        else
        {
            otherForms = stamps > 1 || forms != 0 || hasStampAmongWords (textBegin, end);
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

        if (const auto offset = readOffset (begin, end))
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

        const auto* textBegin = begin != end && *begin == '[' ? readStampRun (begin, end, collect) : begin;

        if (segments.front().stamps.empty())
        {
            // An offset tag on a line of its own is applied; anywhere else it is words.
            if (! readOffset (begin, end).has_value())
                untimed (wholeLine());

            return;
        }

        // A line stamp after words starts a line of its own; word stamps only leave the text.
        const auto words = withoutWordStamps (textBegin, end);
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

            while (wordsStop > segments.back().wordsBegin && isBlank (wordsStop[-1]))
                --wordsStop;

            segments.back().wordsEnd = wordsStop;
            segments.push_back ({});
            forms |= stampsAfterWords;
            p = readStampRun (p, wordsEnd, collect);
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
            if (const auto kept = segmentWords.trimStart(); ! written && ! readOffset (kept.toRawUTF8(), kept.toRawUTF8() + kept.getNumBytesAsUTF8()).has_value())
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
