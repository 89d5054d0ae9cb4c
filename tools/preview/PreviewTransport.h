#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

/**
    A minimal host transport: plays a plug-in at real-time pace and answers its play head.

    Blocks go through the default audio device when there is one; otherwise a thread of its own
    keeps the pace, so the preview also works on machines without sound.
*/
class PreviewTransport : public juce::AudioPlayHead,
                         private juce::AudioIODeviceCallback,
                         private juce::Thread
{
public:
    explicit PreviewTransport (juce::AudioProcessor& plugin);
    ~PreviewTransport() override;

    void setPlaying (bool shouldPlay) noexcept { playing = shouldPlay; }
    bool isPlaying() const noexcept { return playing; }

    void setPositionSeconds (double seconds) noexcept;
    double getPositionSeconds() const noexcept;

    /** The name of the device that plays, or a note that the transport keeps its own time. */
    juce::String describeOutput() const;

    juce::Optional<PositionInfo> getPosition() const override;

private:
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;
    void run() override;

    void render (juce::AudioBuffer<float>& buffer);

    juce::AudioProcessor& plugin;
    juce::AudioDeviceManager deviceManager;
    bool usingDevice = false;

    std::atomic<bool> playing { false };
    std::atomic<juce::int64> positionSamples { 0 };
    std::atomic<double> sampleRate { 48000.0 };
    int blockSize = 512;

    juce::AudioBuffer<float> threadBuffer;
    juce::MidiBuffer midi;
};
