#include "LrcConversion.h"

#include "LrcLines.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace
{
/** 99:99.99, the latest time a stamp of two-digit minutes and seconds can say. */
constexpr juce::int64 latestWritableHundredths = 99 * 6000 + 9999;

bool isDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

struct Stamp
{
    juce::int64 milliseconds = 0;
    unsigned forms = 0;
};

/** Reads the digits at `p`, no more than one past the most any field takes. */
int readDigits (const char*& p, const char* end, juce::int64& value) noexcept
{
    int count = 0;
    value = 0;

    while (p < end && isDigit (*p) && count < 4)
    {
        value = value * 10 + (*p++ - '0');
        ++count;
    }

    return count;
}

/** The stamp that starts at `p` with `open` and ends with `close`, in any of the forms LRC tools
    write: one to three digits of minutes, one or two of seconds, and nothing, or a point and one
    to three digits, or a colon and two digits. `after` is set past it. */
std::optional<Stamp> readStamp (const char* p, const char* end, char open, char close, const char*& after) noexcept
{
    if (p >= end || *p != open)
        return {};

    ++p;
    juce::int64 minutes = 0, seconds = 0, fraction = 0;
    const auto minuteDigits = readDigits (p, end, minutes);

    if (minuteDigits < 1 || minuteDigits > 3 || p >= end || *p != ':')
        return {};

    ++p;
    const auto secondDigits = readDigits (p, end, seconds);

    if (secondDigits < 1 || secondDigits > 2 || p >= end)
        return {};

    Stamp stamp;
    int fractionDigits = 0;

    if (*p == '.' || *p == ':')
    {
        const auto separator = *p++;
        fractionDigits = readDigits (p, end, fraction);

        if (fractionDigits < 1 || fractionDigits > 3 || (separator == ':' && fractionDigits != 2))
            return {};

        if (separator == ':')
            stamp.forms |= LrcConversion::colonBeforeHundredths;
    }

    if (p >= end || *p != close)
        return {};

    after = p + 1;

    if (minuteDigits != 2)
        stamp.forms |= minuteDigits == 1 ? LrcConversion::oneDigitMinutes : LrcConversion::threeDigitMinutes;

    if (secondDigits == 1)
        stamp.forms |= LrcConversion::oneDigitSeconds;

    const unsigned fractionForms[] = { LrcConversion::withoutHundredths, LrcConversion::tenths, 0, LrcConversion::milliseconds };
    stamp.forms |= fractionForms[fractionDigits];

    const juce::int64 millisecondsPerUnit[] = { 0, 100, 10, 1 };
    stamp.milliseconds = (minutes * 60 + seconds) * 1000 + fraction * millisecondsPerUnit[fractionDigits];
    return stamp;
}

/** Reads the stamps a trimmed line starts with, blanks between them allowed, calling
    `onStamp` for each; where the text after them begins. */
template <typename OnStamp>
const char* readLeadingStamps (const char* begin, const char* end, OnStamp&& onStamp)
{
    auto* textBegin = begin;

    for (;;)
    {
        const auto* p = textBegin;

        while (p < end && (*p == ' ' || *p == '\t'))
            ++p;

        const char* after = nullptr;
        const auto stamp = readStamp (p, end, '[', ']', after);

        if (! stamp.has_value())
            return textBegin;

        onStamp (*stamp);
        textBegin = after;
    }
}

/** The stamp, if any, that starts at `p` inside a line's text: <mm:ss.xx> as word-timed LRC
    writes it, or [mm:ss.xx] among the words. */
std::optional<Stamp> readWordStamp (const char* p, const char* end, const char*& after) noexcept
{
    if (*p == '<')
        return readStamp (p, end, '<', '>', after);

    if (*p == '[')
        return readStamp (p, end, '[', ']', after);

    return {};
}

bool hasWordStamp (const char* begin, const char* end) noexcept
{
    for (auto* p = begin; p < end; ++p)
        if (const char* after = nullptr; readWordStamp (p, end, after).has_value())
            return true;

    return false;
}

/** The text without its word stamps; removing one may join the characters around it into
    another, which goes too. Only ASCII is removed, so the UTF-8 stays whole. */
juce::String withoutWordStamps (const char* begin, const char* end)
{
    std::string kept (begin, end);

    for (auto removed = true; removed;)
    {
        removed = false;
        std::string next;
        next.reserve (kept.size());
        const auto* const keptEnd = kept.data() + kept.size();

        for (const auto* p = kept.data(); p < keptEnd;)
        {
            if (const char* after = nullptr; readWordStamp (p, keptEnd, after).has_value())
            {
                p = after;
                removed = true;
            }
            else
            {
                next += *p++;
            }
        }

        kept.swap (next);
    }

    return juce::String::fromUTF8 (kept.data(), (int) kept.size());
}

/** The milliseconds an [offset:] tag asks for, if the trimmed line is one. */
std::optional<juce::int64> readOffset (const char* begin, const char* end)
{
    if (end - begin < 2 || *begin != '[' || end[-1] != ']')
        return {};

    const auto* colon = std::find (begin + 1, end - 1, ':');

    if (colon == end - 1)
        return {};

    const auto key = juce::String (juce::CharPointer_UTF8 (begin + 1), juce::CharPointer_UTF8 (colon)).trim();

    if (! key.equalsIgnoreCase ("offset"))
        return {};

    const auto value = juce::String (juce::CharPointer_UTF8 (colon + 1), juce::CharPointer_UTF8 (end - 1)).trim();
    const auto digits = value.trimCharactersAtStart ("+-");

    if (digits.isEmpty() || digits.length() > 7 || ! digits.containsOnly ("0123456789") || value.length() - digits.length() > 1)
        return {};

    return value.startsWithChar ('-') ? -digits.getLargeIntValue() : digits.getLargeIntValue();
}

/** A time rounded to hundredths, if a stamp of the parser's form can say it. */
std::optional<juce::int64> writableHundredths (juce::int64 milliseconds) noexcept
{
    const auto halfUp = milliseconds + 5;
    const auto hundredths = halfUp >= 0 ? halfUp / 10 : -((-halfUp + 9) / 10);

    if (hundredths < 0 || hundredths > latestWritableHundredths)
        return {};

    return hundredths;
}

/** The stamp for a writable time. Seconds may pass 59, so minutes stop at 99 and 100 minutes
    and more are written as 99 minutes and the seconds past them. */
juce::String stampFor (juce::int64 hundredths)
{
    const auto minutes = std::min<juce::int64> (hundredths / 6000, 99);
    const auto rest = hundredths - minutes * 6000;
    return juce::String::formatted ("[%02d:%02d.%02d]", (int) minutes, (int) (rest / 100), (int) (rest % 100));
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
    juce::int64 hundredths = 0;
    juce::String line;
    std::vector<juce::String> followers;
};

juce::String plural (int count, const char* one, const char* many)
{
    return juce::String (count) + " " + (count == 1 ? one : many);
}
} // namespace

bool LrcConversion::isNeeded (const juce::String& text)
{
    auto needed = false;

    LrcLines::forEachLine (text, [&needed] (const char* lineBegin, const char* lineEnd) {
        const auto [begin, end] = LrcLines::trim (lineBegin, lineEnd);

        if (needed || begin == end || *begin != '[')
            return;

        int stamps = 0;
        unsigned forms = 0;
        const auto* textBegin = readLeadingStamps (begin, end, [&] (const Stamp& stamp) {
            ++stamps;
            forms |= stamp.forms;
        });

        if (stamps == 0)
            needed = readOffset (begin, end).value_or (0) != 0;
        else
            needed = stamps > 1 || forms != 0 || hasWordStamp (textBegin, end);
    });

    return needed;
}

LrcConversion::Conversion LrcConversion::convert (const juce::String& text)
{
    Survey survey;

    // The last offset tag counts, as a later song-information tag replaces an earlier one.
    LrcLines::forEachLine (text, [&survey] (const char* lineBegin, const char* lineEnd) {
        const auto [begin, end] = LrcLines::trim (lineBegin, lineEnd);

        if (const auto offset = readOffset (begin, end))
            survey.offsetMilliseconds = *offset;
    });

    std::vector<juce::String> header;
    std::vector<Block> blocks;
    std::vector<Stamp> stamps;

    // Untimed lines follow the first copy of the timed line before them.
    std::optional<size_t> followed;
    const auto untimed = [&] (juce::String line) {
        (followed.has_value() ? blocks[*followed].followers : header).push_back (std::move (line));
    };

    LrcLines::forEachLine (text, [&] (const char* lineBegin, const char* lineEnd) {
        const auto [begin, end] = LrcLines::trim (lineBegin, lineEnd);
        const auto wholeLine = [lineBegin = lineBegin, lineEnd = lineEnd] {
            return juce::String (juce::CharPointer_UTF8 (lineBegin), juce::CharPointer_UTF8 (lineEnd));
        };

        stamps.clear();
        unsigned forms = 0;
        const auto* textBegin = begin;

        if (begin != end && *begin == '[')
            textBegin = readLeadingStamps (begin, end, [&] (const Stamp& stamp) {
                stamps.push_back (stamp);
                forms |= stamp.forms;
            });

        if (stamps.empty())
        {
            if (! readOffset (begin, end).has_value())
                untimed (wholeLine());

            return;
        }

        if (stamps.size() > 1)
            forms |= severalStamps;

        if (hasWordStamp (textBegin, end))
            forms |= wordStamps;

        if (forms == 0 && survey.offsetMilliseconds == 0)
        {
            followed = blocks.size();
            blocks.push_back ({ stamps.front().milliseconds / 10, wholeLine(), {} });
            return;
        }

        if (forms != 0)
        {
            ++survey.linesInOtherForms;
            survey.forms |= forms;
        }

        const auto words = withoutWordStamps (textBegin, end);
        const auto firstCopy = blocks.size();

        for (const auto& stamp : stamps)
        {
            if (const auto hundredths = writableHundredths (stamp.milliseconds - survey.offsetMilliseconds))
                blocks.push_back ({ *hundredths, stampFor (*hundredths) + words, {} });
            else
                ++survey.unwritableStamps;
        }

        if (blocks.size() > firstCopy)
            followed = firstCopy;
        else
            untimed (words.trimStart());
    });

    if (! survey.needsConversion())
        return { text, survey };

    std::stable_sort (blocks.begin(), blocks.end(), [] (const Block& a, const Block& b) { return a.hundredths < b.hundredths; });

    const auto lineBreak = lineBreakOf (text);
    juce::StringArray lines;
    lines.ensureStorageAllocated ((int) (header.size() + blocks.size()));

    for (auto& line : header)
        lines.add (std::move (line));

    for (auto& block : blocks)
    {
        lines.add (std::move (block.line));

        for (auto& line : block.followers)
            lines.add (std::move (line));
    }

    const auto endsWithBreak = text.endsWithChar ('\n') || text.endsWithChar ('\r');
    return { lines.joinIntoString (lineBreak) + (endsWithBreak ? lineBreak : juce::String()), survey };
}

juce::String LrcConversion::describe (const Survey& survey)
{
    juce::StringArray sentences;

    if (survey.linesInOtherForms > 0)
    {
        const std::pair<Form, const char*> names[] = {
            { withoutHundredths, "stamps without hundredths" },
            { oneDigitMinutes, "stamps with one digit of minutes" },
            { threeDigitMinutes, "stamps with three digits of minutes" },
            { oneDigitSeconds, "stamps with one digit of seconds" },
            { tenths, "stamps with tenths" },
            { milliseconds, "stamps with milliseconds" },
            { colonBeforeHundredths, "stamps with a colon before the hundredths" },
            { severalStamps, "several stamps on one line" },
            { wordStamps, "word stamps" },
        };

        juce::StringArray found;

        for (const auto& [form, name] : names)
            if ((survey.forms & form) != 0)
                found.add (name);

        sentences.add (plural (survey.linesInOtherForms, "line is", "lines are") + " timed in a form Tamberlin does not read ("
                       + found.joinIntoString (", ") + ").");
    }

    if (survey.offsetMilliseconds != 0)
    {
        const auto seconds = juce::String ((double) std::abs (survey.offsetMilliseconds) / 1000.0, 3).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
        sentences.add ("An [offset:] tag moves every line " + seconds + " s " + (survey.offsetMilliseconds > 0 ? "sooner" : "later")
                       + ", which Tamberlin does not do by itself.");
    }

    if (sentences.isEmpty())
        return {};

    sentences.add (describeUnwritable (survey));
    sentences.add ("Convert writes every stamp as a [mm:ss.xx] line of its own, in the order the lines are sung.");
    sentences.removeEmptyStrings();
    return sentences.joinIntoString (" ");
}

juce::String LrcConversion::describeUnwritable (const Survey& survey)
{
    if (survey.unwritableStamps == 0)
        return {};

    return plural (survey.unwritableStamps, "stamp falls", "stamps fall")
           + " before the start of the song or after 99:99.99, where no [mm:ss.xx] stamp can be: converting drops "
           + (survey.unwritableStamps == 1 ? "it" : "them") + ", and a line left with no stamp keeps its words, untimed.";
}
