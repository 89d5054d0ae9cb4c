/*
 * Drives the plug-in block by block and counts the song position in samples. Either the audio
 * device's callback or this object's own thread calls render(), never both, as the constructor
 * picks one. The GUI thread changes the position and play state through atomics, and the plug-in
 * reads them through getPosition() as its play head.
 */
#include "PreviewTransport.h"

PreviewTransport::PreviewTransport (juce::AudioProcessor& p)
    : juce::Thread ("Tamberlin Preview transport"),
      plugin (p)
{
    plugin.setPlayHead (this);

    const auto error = deviceManager.initialiseWithDefaultDevices (0, 2);
    // Initialising can succeed without opening a device, so both are checked.
    usingDevice = error.isEmpty() && deviceManager.getCurrentAudioDevice() != nullptr;

    if (usingDevice)
    {
        // The device manager calls audioDeviceAboutToStart() before the first block, and the
        // plug-in is prepared there. The other branch has to prepare it itself.
        deviceManager.addAudioCallback (this);
    }
    else
    {
        plugin.prepareToPlay (sampleRate, blockSize);
        threadBuffer.setSize (2, blockSize);
        startThread (juce::Thread::Priority::high);
    }
}

PreviewTransport::~PreviewTransport()
{
    // Rendering must end before the plug-in's resources are released and its play head is taken
    // away.
    if (usingDevice)
        deviceManager.removeAudioCallback (this);
    else
        stopThread (2000);

    deviceManager.closeAudioDevice();
    plugin.releaseResources();
    plugin.setPlayHead (nullptr);
}

void PreviewTransport::setPositionSeconds (double seconds) noexcept
{
    // At 48000 Hz, 1.5 s is sample 72000; negative times become 0.
    positionSamples = (juce::int64) (juce::jmax (0.0, seconds) * sampleRate);
}

double PreviewTransport::getPositionSeconds() const noexcept
{
    return (double) positionSamples.load() / sampleRate;
}

juce::String PreviewTransport::describeOutput() const
{
    if (auto* device = deviceManager.getCurrentAudioDevice())
        return device->getName();

    return "no audio device: own clock";
}

juce::Optional<juce::AudioPlayHead::PositionInfo> PreviewTransport::getPosition() const
{
    // JUCE's VST3 hosting passes the time on in samples; the plug-in derives seconds from them.
    PositionInfo info;
    // Read once, so that the samples and seconds handed out describe the same moment.
    const auto samples = positionSamples.load();
    info.setIsPlaying (playing);
    info.setTimeInSamples (samples);
    info.setTimeInSeconds ((double) samples / sampleRate);
    return info;
}

void PreviewTransport::render (juce::AudioBuffer<float>& buffer)
{
    // processBlock may leave events of its own in the buffer.
    midi.clear();
    plugin.processBlock (buffer, midi);

    // Advanced after the block, so the plug-in sees the time of the block's first sample. While
    // stopped, blocks still run but the time stays put.
    if (playing)
        positionSamples += buffer.getNumSamples();
}

void PreviewTransport::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    // The position must be read at the old rate before that is replaced: 96000 samples at 48000 Hz
    // are 2 s, which becomes 88200 at 44100 Hz.
    const auto position = getPositionSeconds();
    sampleRate = device->getCurrentSampleRate();
    blockSize = device->getCurrentBufferSizeSamples();
    setPositionSeconds (position);
    plugin.prepareToPlay (sampleRate, blockSize);
}

void PreviewTransport::audioDeviceStopped() {}

void PreviewTransport::audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                                         int numSamples, const juce::AudioIODeviceCallbackContext&)
{
    for (int c = 0; c < numOutputs; ++c)
        juce::FloatVectorOperations::clear (outputs[c], numSamples);

    // Wraps the device's own memory without copying, at most two channels of it.
    juce::AudioBuffer<float> buffer (outputs, juce::jmin (numOutputs, 2), numSamples);
    render (buffer);

    // Tamberlin passes silence through; the device hears nothing either way.
    for (int c = 0; c < numOutputs; ++c)
        juce::FloatVectorOperations::clear (outputs[c], numSamples);
}

void PreviewTransport::run()
{
    // 512 samples at 48000 Hz last about 10.67 ms.
    const auto blockMs = 1000.0 * blockSize / sampleRate;
    auto next = juce::Time::getMillisecondCounterHiRes();

    while (! threadShouldExit())
    {
        threadBuffer.clear();
        render (threadBuffer);

        // Deadlines add up from the previous deadline, not from now, so waits cut to whole
        // milliseconds do not build up into drift.
        next += blockMs;
        const auto remainingMs = next - juce::Time::getMillisecondCounterHiRes();

        // wait() rather than sleep, so that stopThread() can wake it. A late block restarts the
        // schedule from now instead of rushing through the missed ones.
        if (remainingMs > 0.0)
            wait (juce::jmax (1, (int) remainingMs));
        else
            next = juce::Time::getMillisecondCounterHiRes();
    }
}
