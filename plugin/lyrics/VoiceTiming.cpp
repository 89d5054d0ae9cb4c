#include "VoiceTiming.h"

#include "LrcLines.h"
#include "LrcStampForms.h"
#include "LrcTimeStamp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
/** A phrase's start, or a syllable inside a phrase, where a line may begin. */
struct Candidate
{
    double time = 0.0;

    /** How long the singer paused before it: 0 for a syllable. */
    double pause = 0.0;

    /** What beginning a line here costs beyond the fit: a syllable begins one only where it must. */
    double penalty = 0.0;
};

/** A line of the text as "Time Lines to Voice" sees it. */
struct TextLine
{
    size_t insertAt = 0;
    std::optional<double> time;
    bool toStamp = false;
    juce::String words;
};

// Lines are told from the phrases by two things: a line takes about as long, against the
// others, as its words are long, and singers pause between lines more than within them. A pause
// left inside a line costs pauseInside for each second of it, as much as a line sung in twice
// its time (log 2 squared) for a third of a second; a syllable inside a phrase begins a line only
// where the phrases are too few.
constexpr double pauseInside = 1.5, syllablePenalty = 0.5;

// A line spans at most this many phrase starts and syllables.
constexpr size_t widestLine = 64;

// A line's first phrase is one heard after the stamped line before it, not that line's own.
constexpr double anchorMargin = 0.1;

bool isTagLine (const char* begin, const char* end) noexcept
{
    if (end - begin < 3 || *begin != '[' || end[-1] != ']')
        return false;

    const auto* p = begin + 1;

    while (p < end && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')))
        ++p;

    return p > begin + 1 && p < end && *p == ':';
}

std::vector<TextLine> linesOf (const juce::String& text)
{
    std::vector<TextLine> lines;
    const auto* const start = text.toRawUTF8();

    LrcLines::forEachLine (text, [&] (const char* lineBegin, const char* lineEnd) {
        const auto [begin, end] = LrcLines::trim (lineBegin, lineEnd);
        TextLine line;
        line.insertAt = (size_t) (begin - start);

        if (begin == end || isTagLine (begin, end))
        {
            lines.push_back (line);
            return;
        }

        const char* after = nullptr;

        if (const auto stamp = LrcStampForms::read (begin, end, '[', ']', after))
            line.time = (double) stamp->milliseconds / 1000.0;
        else
            line.toStamp = true;

        line.words = juce::String (juce::CharPointer_UTF8 (begin), juce::CharPointer_UTF8 (end));
        lines.push_back (line);
    });

    return lines;
}

bool isVowel (juce::juce_wchar c) noexcept
{
    static const juce::String vowels = juce::String::fromUTF8 ("aeiouyAEIOUY\xc3\xa0\xc3\xa1\xc3\xa2\xc3\xa3\xc3\xa4\xc3\xa5\xc3\xa6\xc3\xa8\xc3\xa9\xc3\xaa\xc3\xab\xc3\xac\xc3\xad\xc3\xae\xc3\xaf"
                                                               "\xc3\xb2\xc3\xb3\xc3\xb4\xc3\xb5\xc3\xb6\xc3\xb8\xc3\xb9\xc3\xba\xc3\xbb\xc3\xbc\xc3\xbd\xc3\xbf\xc5\x93"
                                                               "\xd0\xb0\xd0\xb5\xd1\x91\xd0\xb8\xd0\xbe\xd1\x83\xd1\x8b\xd1\x8d\xd1\x8e\xd1\x8f"
                                                               "\xce\xb1\xce\xb5\xce\xb7\xce\xb9\xce\xbf\xcf\x85\xcf\x89\xce\xac\xce\xad\xce\xae\xce\xaf\xcf\x8c\xcf\x8d\xcf\x8e");
    return vowels.containsChar (juce::CharacterFunctions::toLowerCase (c)) || vowels.containsChar (c);
}

/** The assignment of lines to candidates that fits best, for lines whose run of singing ends at
    `end`; each line's candidate index, the first at the first. */
std::vector<size_t> assign (const std::vector<double>& lengths, const std::vector<Candidate>& candidates, double end)
{
    const auto numLines = lengths.size(), numCandidates = candidates.size();
    const auto total = std::max (end - candidates.front().time, 1.0e-3);
    double weights = 0.0;

    for (const auto length : lengths)
        weights += length;

    // The pauses before the candidates, summed, for those a line would leave inside it.
    std::vector<double> pausesUpTo (numCandidates + 1, 0.0);

    for (size_t k = 0; k < numCandidates; ++k)
        pausesUpTo[k + 1] = pausesUpTo[k] + candidates[k].pause;

    // Line `line` sung from candidate `from` until `to` (a time), with the candidates after
    // `from` up to `inside` (not included) inside it.
    const auto cost = [&] (size_t line, size_t from, double to, size_t inside) {
        const auto expected = total * lengths[line] / weights;
        const auto ratio = std::log (std::max (to - candidates[from].time, 1.0e-3) / expected);
        return ratio * ratio + pauseInside * (pausesUpTo[inside] - pausesUpTo[from + 1]);
    };

    constexpr auto infinite = std::numeric_limits<double>::infinity();
    std::vector<std::vector<double>> best (numLines, std::vector<double> (numCandidates, infinite));
    std::vector<std::vector<size_t>> from (numLines, std::vector<size_t> (numCandidates, 0));
    best[0][0] = 0.0;

    for (size_t line = 1; line < numLines; ++line)
        for (size_t k = line; k + (numLines - line) <= numCandidates; ++k)
            for (auto previous = k > widestLine ? std::max (line - 1, k - widestLine) : line - 1; previous < k; ++previous)
                if (const auto c = best[line - 1][previous] + cost (line - 1, previous, candidates[k].time, k) + candidates[k].penalty;
                    c < best[line][k])
                {
                    best[line][k] = c;
                    from[line][k] = previous;
                }

    const auto last = numLines - 1;
    const auto finish = [&] (size_t k) { return best[last][k] + cost (last, k, end, numCandidates); };
    auto chosen = last;

    for (auto k = last; k < numCandidates; ++k)
        if (finish (k) < finish (chosen))
            chosen = k;

    std::vector<size_t> starts (numLines);

    for (auto line = numLines; line-- > 0;)
    {
        starts[line] = chosen;
        chosen = from[line][chosen];
    }

    return starts;
}
} // namespace

std::optional<double> VoiceTiming::snap (const std::vector<SungPhrase>& phrases, double pressed)
{
    // How far a start is from the press, against how far presses come from starts that way.
    const auto distance = [pressed] (const SungPhrase& phrase) {
        return phrase.start <= pressed ? (pressed - phrase.start) / lookBack : (phrase.start - pressed) / lookAhead;
    };

    const SungPhrase* chosen = nullptr;

    for (const auto& phrase : phrases)
    {
        if (phrase.start < pressed - lookBack || phrase.start > pressed + lookAhead)
            continue;

        if (chosen == nullptr)
        {
            chosen = &phrase;
            continue;
        }

        const auto longest = std::max (phrase.pauseBefore, chosen->pauseBefore);
        const auto aboutEven = std::abs (phrase.pauseBefore - chosen->pauseBefore) <= evenPauses * longest;

        if (aboutEven ? distance (phrase) < distance (*chosen) : phrase.pauseBefore > chosen->pauseBefore)
            chosen = &phrase;
    }

    return chosen != nullptr ? std::optional<double> (chosen->start) : std::nullopt;
}

bool VoiceTiming::hasUntimedLines (const juce::String& text)
{
    const auto lines = linesOf (text);
    return std::any_of (lines.begin(), lines.end(), [] (const TextLine& line) { return line.toStamp; });
}

double VoiceTiming::lengthToSing (const juce::String& words)
{
    int vowelGroups = 0, others = 0;
    auto inVowels = false;

    for (auto p = words.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const auto vowel = isVowel (c);
        vowelGroups += vowel && ! inVowels ? 1 : 0;
        inVowels = vowel;

        // Scripts written without vowels among letters: each character is about a syllable.
        others += c >= 0x2e80 ? 1 : 0;
    }

    return (double) std::max (1, vowelGroups + others);
}

VoiceTiming::Timing VoiceTiming::timeLines (const juce::String& text, const std::vector<SungPhrase>& phrases)
{
    auto lines = linesOf (text);
    Timing timing;
    timing.phrasesHeard = (int) phrases.size();
    std::vector<std::pair<size_t, double>> stamps;

    for (size_t first = 0; first < lines.size();)
    {
        if (! lines[first].toStamp)
        {
            ++first;
            continue;
        }

        // A run of untimed lines, and the stamped lines around it.
        auto before = -std::numeric_limits<double>::infinity(), after = std::numeric_limits<double>::infinity();

        for (auto i = first; i-- > 0;)
            if (lines[i].time.has_value())
            {
                before = *lines[i].time;
                break;
            }

        std::vector<size_t> run;
        auto next = first;

        for (; next < lines.size() && ! lines[next].time.has_value(); ++next)
            if (lines[next].toStamp)
                run.push_back (next);

        if (next < lines.size())
            after = *lines[next].time;

        first = next;

        std::vector<Candidate> candidates;
        std::vector<double> syllables;
        auto end = before;

        for (const auto& phrase : phrases)
        {
            if (phrase.start <= before + anchorMargin || phrase.start >= after - anchorMargin)
                continue;

            candidates.push_back ({ phrase.start, phrase.pauseBefore, 0.0 });
            end = std::max (end, std::min (phrase.end, after));

            for (const auto onset : phrase.onsets)
                if (onset > phrase.start + 0.15 && onset < phrase.end)
                    syllables.push_back (onset);
        }

        if (candidates.empty())
            continue;

        // Where the phrases are fewer than the lines, syllables inside them may begin lines.
        if (candidates.size() < run.size())
        {
            for (const auto onset : syllables)
                candidates.push_back ({ onset, 0.0, syllablePenalty });

            std::sort (candidates.begin(), candidates.end(), [] (const Candidate& a, const Candidate& b) { return a.time < b.time; });
        }

        const auto placed = std::min (run.size(), candidates.size());
        std::vector<double> lengths;

        for (size_t i = 0; i < placed; ++i)
            lengths.push_back (lengthToSing (lines[run[i]].words));

        const auto chosen = assign (lengths, candidates, end);

        for (size_t i = 0; i < placed; ++i)
            stamps.emplace_back (lines[run[i]].insertAt, candidates[chosen[i]].time);
    }

    // The stamps, in the order of the lines, each before its line's words.
    const std::string bytes (text.toRawUTF8());
    std::string out;
    size_t copied = 0;

    for (const auto& [at, time] : stamps)
    {
        const auto stamp = LrcTimeStamp::forTime (std::max (0.0, time));

        if (! stamp.has_value())
            continue;

        out.append (bytes, copied, at - copied);
        out += stamp->toStdString();
        copied = at;
        ++timing.linesStamped;
    }

    out.append (bytes, copied, std::string::npos);
    timing.text = juce::String::fromUTF8 (out.data(), (int) out.size());
    return timing;
}
