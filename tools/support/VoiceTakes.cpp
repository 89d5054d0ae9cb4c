/*
 * Loads recorded takes with their timed lines and feeds them to a processor in blocks. playTake
 * sets the play head before each block and, unless told to hurry, runs the message loop until the
 * caller's heardUpTo comes close to the block's time.
 */
#include "VoiceTakes.h"

#include "MessageLoop.h"

namespace tamberlin::test
{
std::optional<VoiceTake> VoiceTake::load (const juce::String& name)
{
    const juce::File folder (TAMBERLIN_TAKES_DIR);
    const auto audio = folder.getChildFile (name + ".raw");
    const auto truth = folder.getChildFile (name + ".txt");

    if (! audio.existsAsFile() || ! truth.existsAsFile())
        return {};

    juce::MemoryBlock bytes;
    audio.loadFileAsData (bytes);

    VoiceTake take;
    take.samples.resize (bytes.getSize() / 2);
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());

    // Samples are 16-bit, low byte first, scaled to -1 up to just under 1: bytes 0x00 0x40 make
    // 16384, which becomes 0.5.
    for (size_t i = 0; i < take.samples.size(); ++i)
        take.samples[i] = (float) (juce::int16) (data[2 * i] | (data[2 * i + 1] << 8)) / 32768.0f;

    juce::StringArray rows;
    rows.addLines (truth.loadFileAsString());

    // Each row is a start in seconds, a tab and the words; rows without a tab are skipped.
    for (const auto& row : rows)
        if (row.containsChar ('\t'))
            take.lines.push_back ({ row.upToFirstOccurrenceOf ("\t", false, false).getDoubleValue(), row.fromFirstOccurrenceOf ("\t", false, false) });

    return take;
}

juce::String VoiceTake::words() const
{
    juce::String text;

    for (const auto& line : lines)
        text << line.words << "\n";

    return text;
}

void playTake (juce::AudioProcessor& processor, FakePlayHead& playHead, const VoiceTake& take, double from, double to,
               const std::function<double()>& heardUpTo, bool asFastAsItCan, double offset, const std::function<void (double)>& eachBlock)
{
    constexpr int blockSize = 512;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // The processor still points at this play head after the return, so the caller must keep it
    // alive or detach it.
    processor.setPlayHead (&playHead);
    playHead.setSampleRate (take.sampleRate);

    // Prepared only when the rate differs, so a further stretch of the same take carries on
    // without preparing again.
    if (processor.getSampleRate() != take.sampleRate)
    {
        processor.setRateAndBufferSizeDetails (take.sampleRate, blockSize);
        processor.prepareToPlay (take.sampleRate, blockSize);
    }

    // An analysis that stops keeping up for this long has failed; the take then plays on as fast
    // as it can, and what was heard tells.
    constexpr int ceilingMs = 20000;
    auto waiting = ! asFastAsItCan;

    for (auto time = from; time < to; time += blockSize / take.sampleRate)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // Maps the timeline to the take: at 10 s with an offset of 8 s the block starts at
            // sample 96000. Positions before or after the take play as silence.
            const auto at = (long long) std::llround ((time - offset) * take.sampleRate) + i;
            const auto sample = at >= 0 && at < (long long) take.samples.size() ? take.samples[(size_t) at] : 0.0f;
            buffer.setSample (0, i, sample);
            buffer.setSample (1, i, sample);
        }

        playHead.set (true, time);

        if (eachBlock)
            eachBlock (time);

        processor.processBlock (buffer, midi);

        // A second behind: the tap's ring holds four. What was heard before a jump is of
        // another stretch, so the wait starts a second in.
        const auto keepingUp = [&] {
            const auto heard = heardUpTo();
            // Bounded on both sides because a time left from before a jump back may lie far ahead:
            // at 5 s, only 4 to 6 s counts.
            return time < from + 1.0 || (heard >= time - 1.0 && heard <= time + 1.0);
        };

        // A wait that times out clears the flag, so no later block waits.
        if (waiting && ! keepingUp())
            waiting = runMessageLoopUntil (keepingUp, ceilingMs);
    }
}
} // namespace tamberlin::test
