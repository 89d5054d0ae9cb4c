#include "VoiceAnalysis.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>

namespace
{
// While audio comes, the ring is emptied every 20 ms; with none coming, ever less often, so an
// instance the host does not play wakes four times a second.
constexpr auto busyWait = std::chrono::milliseconds (20), idleWait = std::chrono::milliseconds (250);
} // namespace

VoiceAnalysis::VoiceAnalysis (VoiceTap& t)
    : tap (t)
{
}

VoiceAnalysis::~VoiceAnalysis()
{
    {
        const std::lock_guard guard (lock);
        stopping = true;
    }

    wake.notify_all();

    if (thread.joinable())
        thread.join();

    // What aubio made is freed on this thread, after the analysis thread has left it.
    detector.reset();
    aubio.reset();
}

void VoiceAnalysis::start()
{
    if (started.exchange (true, std::memory_order_acq_rel))
        return;

    tap.setListening (true);
    thread = std::thread ([this] { run(); });
}

void VoiceAnalysis::run()
{
    pthread_setname_np (pthread_self(), "Tamberlin voice");

    VoiceTap::Packet packet;
    auto wait = busyWait;

    for (;;)
    {
        auto any = false;

        while (tap.read (packet))
        {
            any = true;
            take (packet);
        }

        if (any)
            publish();

        wait = any ? busyWait : std::min (idleWait, wait * 2);

        std::unique_lock guard (lock);

        if (wake.wait_for (guard, wait, [this] { return stopping; }))
            return;
    }
}

void VoiceAnalysis::take (const VoiceTap::Packet& packet)
{
    ++packets;

    if (aubio == nullptr)
    {
        aubio = std::make_unique<AubioLibrary>();

        if (! aubio->available())
        {
            const std::lock_guard guard (lock);
            whyNot = aubio->failure();
        }
        else
        {
            detector = std::make_unique<PhraseDetector> (*aubio);
        }
    }

    if (detector == nullptr)
        return;

    if (detectorRate == 0.0 || packet.stretch != stretch || packet.sampleRate != detectorRate)
    {
        // The stretch heard so far is kept as it ended before the next begins.
        detector->end();
        publish();

        stretch = packet.stretch;
        stretchStart = packet.startTime;
        detectorRate = packet.sampleRate;
        detector->begin (packet.startTime, packet.sampleRate);
    }

    detector->push (packet.samples.data(), VoiceTap::packetLength);
}

void VoiceAnalysis::insert (const SungPhrase& phrase, bool open)
{
    const auto at = std::upper_bound (kept.begin(), kept.end(), phrase.start, [] (double start, const Entry& entry) { return start < entry.phrase.start; });
    kept.insert (at, { phrase, stretch, ++heardCount, open });
}

void VoiceAnalysis::publish()
{
    if (detector == nullptr)
        return;

    const auto ended = detector->takeEnded();
    const auto current = detector->current();
    const auto heardUpTo = detector->judgedUpTo();

    const std::lock_guard guard (lock);

    // The phrase being sung was kept as it stood; it is kept again as it stands now.
    kept.erase (std::remove_if (kept.begin(), kept.end(), [this] (const Entry& entry) { return entry.open && entry.stretch == stretch; }), kept.end());

    // What an earlier take sang where this one has now been heard is replaced by it.
    kept.erase (std::remove_if (kept.begin(), kept.end(),
                                [this, heardUpTo] (const Entry& entry) {
                                    return entry.stretch != stretch && entry.phrase.start >= stretchStart && entry.phrase.start < heardUpTo;
                                }),
                kept.end());

    for (const auto& phrase : ended)
        insert (phrase, false);

    if (current.has_value())
        insert (*current, true);

    while (kept.size() > mostPhrases)
        kept.erase (std::min_element (kept.begin(), kept.end(), [] (const Entry& a, const Entry& b) { return a.heard < b.heard; }));

    shared.stretch = stretch;
    shared.heardUpTo = heardUpTo;
    shared.packets = packets;
}

VoiceAnalysis::Progress VoiceAnalysis::progress() const
{
    const std::lock_guard guard (lock);
    return shared;
}

std::vector<SungPhrase> VoiceAnalysis::phrasesBetween (double from, double to) const
{
    const std::lock_guard guard (lock);
    std::vector<SungPhrase> found;

    for (const auto& entry : kept)
        if (entry.phrase.start >= from && entry.phrase.start <= to)
            found.push_back (entry.phrase);

    return found;
}

std::vector<SungPhrase> VoiceAnalysis::phrases() const
{
    const std::lock_guard guard (lock);
    std::vector<SungPhrase> all;
    all.reserve (kept.size());

    for (const auto& entry : kept)
        all.push_back (entry.phrase);

    return all;
}

void VoiceAnalysis::forget()
{
    const std::lock_guard guard (lock);
    kept.clear();
}

std::string VoiceAnalysis::failure() const
{
    const std::lock_guard guard (lock);
    return whyNot;
}
