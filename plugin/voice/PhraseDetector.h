#pragma once

#include "AubioLibrary.h"
#include "LevelHistogram.h"
#include "SungPhrase.h"

#include <deque>
#include <optional>
#include <vector>

/**
    Finds where phrases of singing start and end in one stretch of audio, and the syllables in
    them, as the audio arrives.

    Singing is where aubio's pitch tracker (YIN) hears a pitch in a singer's range that holds from
    frame to frame, well above the quiet of the last seconds and near the loudest of the last
    moments, and of which the tracker is sure for a moment at least. Breaths, consonant noise and
    clicks have no steady pitch; a backing track heard well below the voice is under the level,
    and one heard alone is an instrument's, of whose pitch the tracker is never as sure; a
    reverb's tail falls out of it. A phrase starts where
    singing holds (four of the next eight frames of 8 ms) after a pause of a fifth of a second or
    more. Its start is then taken back over the consonant before the vowel: while the level stays
    above the quiet, across the short closure of a stop ("sp"), and, where the sound before never
    falls silent (a tail, a breath running on, the backing), to just after its quietest moment.
    aubio's onset detector (spectral flux) then places it: the consonant's onset near that start,
    which a backing's level hides; and it gives the syllables inside a phrase.

    A stretch begins mid-song where the host started, jumped or dropped audio: singing heard
    before the first pause of a stretch starts no phrase, since its start was not heard.
*/
class PhraseDetector
{
public:
    /** Uses `aubio`, which must be available and outlive the detector. */
    explicit PhraseDetector (const AubioLibrary& aubio);
    ~PhraseDetector();

    /** Starts a stretch of audio at `sampleRate` whose first sample is at `startTime` on the
        host's timeline; a stretch under way ends first. */
    void begin (double startTime, double sampleRate);

    /** The next samples of the stretch. */
    void push (const float* samples, int count);

    /** Ends the stretch: a phrase under way ends where singing was last heard. */
    void end();

    /** The phrases that have ended since the last call, in order. */
    std::vector<SungPhrase> takeEnded();

    /** The phrase being sung, when its start is known: its end is where singing was last heard. */
    std::optional<SungPhrase> current() const;

    /** The timeline time up to which the audio has been judged. */
    double judgedUpTo() const noexcept { return judgedTime; }

    /** A pause this long or longer between two runs of singing makes two phrases. */
    static constexpr double shortestPause = 0.2;

private:
    struct Frame
    {
        double energy = -100.0, quiet = -100.0, loudest = -100.0;

        /** The pitch heard with confidence in a singer's range; 0 when none. */
        double pitch = 0.0;

        bool sung = false;

        /** Whether the tracker was sure of the pitch. */
        bool clear = false;
    };

    void analyseHop();
    void decideSung (size_t index);
    void judge (size_t index);
    size_t walkBack (size_t index) const;
    bool isVoice() const noexcept;
    void finishPhrase();
    SungPhrase withOnsets() const;
    double startNear (double levelStart, double firstSung) const;
    void release();
    double timeOfFrame (long long frame) const noexcept;

    const AubioLibrary& aubio;
    fvec_t* input = nullptr;
    fvec_t* pitchOut = nullptr;
    fvec_t* onsetOut = nullptr;
    aubio_pitch_t* pitch = nullptr;
    aubio_onset_t* onset = nullptr;

    double rate = 0.0, hopSeconds = 0.0, startTime = 0.0, judgedTime = 0.0, loudest = -100.0;
    int hop = 0, filled = 0;
    long long framesAnalysed = 0, framesJudged = 0;
    LevelHistogram levels;

    // The frames not yet judged and enough judged ones before them to walk a start back over;
    // the first is frame `firstKept`.
    std::deque<Frame> frames;
    long long firstKept = 0;

    // Where singing was last heard, as a frame; before any, the stretch's start.
    long long lastSung = -1;
    bool startHeard = false, inPhrase = false, pauseHeard = true;
    std::optional<double> quietRunStart;
    int clearlySung = 0;
    SungPhrase phrase;
    std::deque<double> onsets;
    std::vector<SungPhrase> ended;
};
