#pragma once

#include "AubioLibrary.h"
#include "PhraseDetector.h"
#include "SungPhrase.h"
#include "VoiceTap.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/**
    Listens to what the audio thread hands the tap, on a thread of its own, and keeps the phrases
    sung by the host's timeline: where two takes cover the same time, the one heard last.

    What it keeps is phrases, not audio: at most mostPhrases of them, the latest heard, which is
    about eleven hours of singing at a phrase every two seconds. aubio loads on the thread when
    the first audio arrives; what the analysis made with it is freed when the analysis ends.
*/
class VoiceAnalysis
{
public:
    explicit VoiceAnalysis (VoiceTap& tap);

    /** Stops the thread and waits for it. */
    ~VoiceAnalysis();

    /** Makes the tap take packets and starts the thread, once; call from the message thread. */
    void start();

    /** Whether start() has been called. */
    bool isStarted() const noexcept { return started.load (std::memory_order_acquire); }

    /** Where the analysis stands. */
    struct Progress
    {
        /** The stretch the last packet came from; 0 before any. */
        juce::uint32 stretch = 0;

        /** The timeline time up to which that stretch has been heard. */
        double heardUpTo = 0.0;

        /** How many packets the analysis has taken. */
        juce::uint64 packets = 0;
    };

    Progress progress() const;

    /** The phrases whose starts lie between `from` and `to`, in order of their starts; the
        phrase being sung among them with its end where singing was last heard. */
    std::vector<SungPhrase> phrasesBetween (double from, double to) const;

    /** Every phrase kept, in order of their starts. */
    std::vector<SungPhrase> phrases() const;

    /** Forgets the phrases heard so far, as when the singer gives the song new words. */
    void forget();

    /** Why the voice cannot be heard (aubio could not be loaded); empty while it can. */
    std::string failure() const;

    /** How many phrases are kept at most. */
    static constexpr size_t mostPhrases = 20000;

private:
    struct Entry
    {
        SungPhrase phrase;
        juce::uint32 stretch = 0;
        juce::uint64 heard = 0;
        bool open = false;
    };

    void run();
    void take (const VoiceTap::Packet& packet);
    void publish();
    void insert (const SungPhrase& phrase, bool open);

    VoiceTap& tap;

    // The thread's own.
    std::unique_ptr<AubioLibrary> aubio;
    std::unique_ptr<PhraseDetector> detector;
    juce::uint32 stretch = 0;
    double stretchStart = 0.0, detectorRate = 0.0;
    juce::uint64 packets = 0;

    mutable std::mutex lock;
    std::vector<Entry> kept;
    juce::uint64 heardCount = 0;
    Progress shared;
    std::string whyNot;

    std::condition_variable wake;
    bool stopping = false;
    std::atomic<bool> started { false };
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (VoiceAnalysis)
};
