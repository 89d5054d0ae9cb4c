#include "PhraseDetector.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Analysis frames of about 8 ms, and YIN's window eight of them long: long enough for the lowest
// voice's period twice over.
constexpr double frameSeconds = 0.008;
constexpr int framesPerWindow = 8;

// Singing: a pitch in a singer's range, heard with some confidence, that holds from one frame to
// the next (within steadiestPitch octaves, or an octave off: the tracker may take one), this far
// above the quiet and no farther below the loudest of the last moments, which falls by
// loudestFall decibels a second, so that a reverb's tail soon falls out of it.
constexpr double leastConfidence = 0.3, lowestPitch = 60.0, highestPitch = 1100.0, steadiestPitch = 0.1;
constexpr double singingAboveQuiet = 15.0, singingBelowLoudest = 12.0, loudestFall = 10.0;

// A voice is clearly pitched for a moment at least: a phrase is kept once this many of its sung
// frames had a confidence this high. An instrument's chord has a pitch too, but the tracker is
// never as sure of it, since its notes' periods disagree.
constexpr double clearConfidence = 0.65;
constexpr int clearFrames = 2;

// Below this no one sings: the pitch tracker is not asked.
constexpr double silence = -75.0;

// A phrase starts where singing holds: this many of the frames from there on are sung.
constexpr int holdFrames = 8, heldFrames = 4;

// A phrase's start is taken back from its first sung frame, at most longestWalkBack, over what
// is this far above the quiet and within startBelowVowel of the vowel; over the closure of a stop
// of at most longestClosure to a consonant of at most longestConsonant before it; and where no
// silence comes, to just after the quietest moment (within quietestMargin: the latest).
constexpr double startAboveQuiet = 6.0, startBelowVowel = 30.0, longestWalkBack = 0.25;
constexpr double longestClosure = 0.04, longestConsonant = 0.15, quietestMargin = 2.0;

// The start the level gives is then moved to an onset: the first from onsetBehind before it to
// onsetAfter after it (and no later than onsetPastSinging after the first sung frame), or else the
// nearest up to onsetBefore before it. Onsets may come this close together, so that a beat of the
// backing just before the voice does not hide the voice's own.
constexpr double onsetBefore = 0.06, onsetBehind = 0.02, onsetAfter = 0.08, onsetPastSinging = 0.02;
constexpr double shortestOnsetInterval = 0.02;

// The quiet is the level the quietest tenth of the last few seconds stays under.
constexpr double levelSeconds = 8.0, quietPercentile = 0.1;

int frameLength (double rate)
{
    // A power of two, for the transforms.
    return 1 << std::max (5, (int) std::lround (std::log2 (rate * frameSeconds)));
}
} // namespace

PhraseDetector::PhraseDetector (const AubioLibrary& library)
    : aubio (library),
      levels ((int) (levelSeconds / frameSeconds))
{
}

PhraseDetector::~PhraseDetector()
{
    release();
}

void PhraseDetector::release()
{
    if (pitch != nullptr)
        aubio.deletePitch (pitch);

    if (onset != nullptr)
        aubio.deleteOnset (onset);

    for (auto* vector : { input, pitchOut, onsetOut })
        if (vector != nullptr)
            aubio.deleteFvec (vector);

    pitch = nullptr;
    onset = nullptr;
    input = pitchOut = onsetOut = nullptr;
}

void PhraseDetector::begin (double stretchStart, double sampleRate)
{
    end();

    rate = sampleRate;
    startTime = stretchStart;
    judgedTime = stretchStart;
    hop = frameLength (rate);
    hopSeconds = hop / rate;
    loudest = LevelHistogram::lowest;
    filled = 0;
    framesAnalysed = framesJudged = 0;
    frames.clear();
    firstKept = 0;
    onsets.clear();
    lastSung = -1;
    inPhrase = startHeard = false;
    pauseHeard = true;
    quietRunStart.reset();

    const auto window = (uint_t) (hop * framesPerWindow);
    input = aubio.newFvec ((uint_t) hop);
    pitchOut = aubio.newFvec (1);
    onsetOut = aubio.newFvec (1);
    pitch = aubio.newPitch ("yinfast", window, (uint_t) hop, (uint_t) rate);
    onset = aubio.newOnset ("specflux", window, (uint_t) hop, (uint_t) rate);

    if (pitch != nullptr)
    {
        aubio.setPitchUnit (pitch, "Hz");
        aubio.setPitchSilence (pitch, (smpl_t) silence);
    }

    if (onset != nullptr)
    {
        aubio.setOnsetSilence (onset, (smpl_t) -50.0);
        aubio.setOnsetMinimumInterval (onset, (smpl_t) shortestOnsetInterval);
    }
}

void PhraseDetector::push (const float* samples, int count)
{
    if (input == nullptr || pitch == nullptr || onset == nullptr)
        return;

    for (int i = 0; i < count; ++i)
    {
        input->data[filled] = samples[i];

        if (++filled == hop)
        {
            analyseHop();
            filled = 0;
        }
    }
}

double PhraseDetector::startNear (double levelStart, double firstSung) const
{
    // The onset detector hears the consonant's new spectrum where the level cannot tell it from
    // what sounds under it (the backing, a reverb's tail): the first onset from just before the
    // level's start to a little after it, or else the nearest one before it; where the voice
    // comes out of silence the two agree within a few milliseconds.
    std::optional<double> firstAfter, nearest;

    for (const auto heard : onsets)
    {
        if (heard < levelStart - onsetBefore || heard > firstSung + onsetPastSinging)
            continue;

        if (! firstAfter.has_value() && heard >= levelStart - onsetBehind && heard <= levelStart + onsetAfter)
            firstAfter = heard;

        if (! nearest.has_value() || std::abs (heard - levelStart) < std::abs (*nearest - levelStart))
            nearest = heard;
    }

    return firstAfter.value_or (nearest.value_or (levelStart));
}

bool PhraseDetector::isVoice() const noexcept
{
    return clearlySung >= clearFrames;
}

double PhraseDetector::timeOfFrame (long long frame) const noexcept
{
    return startTime + (double) frame * hop / rate;
}

void PhraseDetector::analyseHop()
{
    auto sumOfSquares = 0.0;

    for (int i = 0; i < hop; ++i)
        sumOfSquares += (double) input->data[i] * input->data[i];

    Frame frame;
    frame.energy = 10.0 * std::log10 (sumOfSquares / hop + 1.0e-12);
    levels.add (frame.energy);
    frame.quiet = levels.percentile (quietPercentile, LevelHistogram::lowest);
    loudest = std::max (frame.energy, loudest - loudestFall * hopSeconds);
    frame.loudest = loudest;

    aubio.doOnset (onset, input, onsetOut);

    if (onsetOut->data[0] > 0.0f)
        onsets.push_back (startTime + (double) aubio.lastOnset (onset) / rate);

    if (frame.energy > silence)
    {
        aubio.doPitch (pitch, input, pitchOut);
        const auto hertz = (double) pitchOut->data[0];

        const auto confidence = (double) aubio.pitchConfidence (pitch);

        if (confidence > leastConfidence && hertz > lowestPitch && hertz < highestPitch)
        {
            frame.pitch = hertz;
            frame.clear = confidence >= clearConfidence;
        }
    }

    frames.push_back (frame);
    ++framesAnalysed;

    // A frame is sung once the frames on both sides tell whether its pitch holds.
    if (frames.size() >= 2)
        decideSung (frames.size() - 2);

    // Each frame is judged once the frames it looks ahead to are decided.
    while (framesJudged + holdFrames + 1 <= framesAnalysed)
        judge ((size_t) (framesJudged++ - firstKept));

    const auto keep = (size_t) std::ceil (longestWalkBack / hopSeconds) + holdFrames + 3;

    while (frames.size() > keep)
    {
        frames.pop_front();
        ++firstKept;
    }
}

void PhraseDetector::decideSung (size_t index)
{
    auto& frame = frames[index];

    // A voice's pitch glides: it is within a semitone or so of a neighbour's, where noise's
    // estimates jump about.
    const auto holds = [&frame] (const Frame& neighbour) {
        if (frame.pitch <= 0.0 || neighbour.pitch <= 0.0)
            return false;

        // The tracker may take an octave above or below for the pitch.
        const auto octaves = std::log2 (frame.pitch / neighbour.pitch);
        return std::abs (octaves) < 1.0 + steadiestPitch && std::abs (octaves - std::round (octaves)) < steadiestPitch;
    };

    const auto steady = (index > 0 && holds (frames[index - 1])) || holds (frames[index + 1]);
    frame.sung = steady && frame.energy > frame.quiet + singingAboveQuiet && frame.energy > frame.loudest - singingBelowLoudest;
}

void PhraseDetector::judge (size_t index)
{
    const auto frame = firstKept + (long long) index;
    const auto time = timeOfFrame (frame);
    judgedTime = timeOfFrame (frame + 1);

    auto held = 0;

    for (auto i = index; i < index + holdFrames && i < frames.size(); ++i)
        held += frames[i].sung ? 1 : 0;

    // A stretch that begins in the middle of singing (after dropped audio, say) cannot tell the
    // consonants and the pitch tracker's first window from a pause: until it has heard a pause
    // of quiet, every frame above the quiet counts as sung, so that no phrase starts mid-line.
    const auto audible = frames[index].energy > frames[index].quiet + startAboveQuiet;

    if (frame == 0)
        pauseHeard = ! audible;

    if (! pauseHeard)
    {
        if (audible)
        {
            lastSung = frame;
            quietRunStart.reset();
        }
        else if (! quietRunStart.has_value())
            quietRunStart = time;
        else if (time - *quietRunStart >= shortestPause)
            pauseHeard = true;
    }

    // A phrase starts where singing holds, and goes on while any frame is sung.
    const auto singing = frames[index].sung && (inPhrase || held >= heldFrames);
    const auto quietSince = lastSung < 0 ? startTime : timeOfFrame (lastSung + 1);

    if (singing)
    {
        if (! inPhrase)
        {
            inPhrase = true;

            // Singing whose start came before the stretch starts no phrase.
            startHeard = time - quietSince >= shortestPause;

            if (startHeard)
            {
                phrase = {};
                clearlySung = 0;
                phrase.start = startNear (timeOfFrame (firstKept + (long long) walkBack (index)), time);
                phrase.pauseBefore = phrase.start - quietSince;
            }
        }

        lastSung = frame;

        if (startHeard)
        {
            phrase.end = timeOfFrame (frame + 1);
            clearlySung += frames[index].clear ? 1 : 0;
        }
    }
    else if (inPhrase && time - quietSince >= shortestPause)
    {
        if (startHeard)
            finishPhrase();

        inPhrase = startHeard = false;
        onsets.erase (onsets.begin(), std::upper_bound (onsets.begin(), onsets.end(), quietSince));
    }
}

size_t PhraseDetector::walkBack (size_t index) const
{
    auto loudestAhead = frames[index].energy;

    for (auto i = index; i < index + holdFrames && i < frames.size(); ++i)
        loudestAhead = std::max (loudestAhead, frames[i].energy);

    // Back from the first sung frame over the sound that leads into it (a consonant, the attack
    // of the vowel), as long as it stays above the quiet and within startBelowVowel of the vowel.
    const auto floor = std::max (frames[index].quiet + startAboveQuiet, loudestAhead - startBelowVowel);

    const auto audible = [&] (long long at) { return frames[(size_t) at].energy >= floor; };
    const auto closureFrames = (long long) std::lround (longestClosure / hopSeconds);
    const auto consonantFrames = (long long) std::lround (longestConsonant / hopSeconds);
    const auto farthest = std::max ({ (long long) index - (long long) std::lround (longestWalkBack / hopSeconds),
                                      lastSung + 1 - firstKept, 0LL });
    auto first = (long long) index;

    while (first > farthest && audible (first - 1))
        --first;

    if (first > 0 && ! audible (first - 1))
    {
        // The closure of a stop after a consonant ("sp", "st"): a short silence, with a short
        // sound before it that begins after silence. A longer sound there is a breath.
        auto gap = first - 1;

        while (gap > farthest && ! audible (gap) && first - gap <= closureFrames)
            --gap;

        auto consonant = gap;

        while (consonant > farthest && audible (consonant - 1) && gap - consonant < consonantFrames)
            --consonant;

        return (size_t) (audible (gap) && consonant > farthest && ! audible (consonant - 1) ? consonant : first);
    }

    // No silence within reach: a reverb's tail, a breath or the backing goes on into the phrase,
    // which starts after the quietest moment before it (the latest, where it lasts).
    if (first == (long long) index)
        return index;

    auto quietest = frames[(size_t) first].energy;

    for (auto i = first; i < (long long) index; ++i)
        quietest = std::min (quietest, frames[(size_t) i].energy);

    auto boundary = first;

    for (auto i = first; i < (long long) index; ++i)
        if (frames[(size_t) i].energy <= quietest + quietestMargin)
            boundary = i;

    return (size_t) boundary + 1;
}

void PhraseDetector::end()
{
    if (inPhrase && startHeard)
        finishPhrase();

    inPhrase = startHeard = false;
    release();
}

void PhraseDetector::finishPhrase()
{
    if (isVoice())
        ended.push_back (withOnsets());
}

SungPhrase PhraseDetector::withOnsets() const
{
    auto heard = phrase;

    for (const auto onsetTime : onsets)
        if (onsetTime > heard.start && onsetTime < heard.end)
            heard.onsets.push_back (onsetTime);

    return heard;
}

std::vector<SungPhrase> PhraseDetector::takeEnded()
{
    return std::exchange (ended, {});
}

std::optional<SungPhrase> PhraseDetector::current() const
{
    if (! inPhrase || ! startHeard || ! isVoice())
        return {};

    return withOnsets();
}
