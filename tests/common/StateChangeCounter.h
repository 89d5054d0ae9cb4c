#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace tamberlin::test
{
/** Counts the reports a plug-in gives its host that its state changed and the project needs
    saving, and notes whether any came on a thread other than the message thread. */
struct StateChangeCounter : juce::AudioProcessorListener
{
    explicit StateChangeCounter (juce::AudioProcessor& p)
        : processor (p)
    {
        processor.addListener (this);
    }

    ~StateChangeCounter() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (! details.nonParameterStateChanged)
            return;

        ++changes;

        if (! juce::MessageManager::existsAndIsCurrentThread())
            offMessageThread = true;
    }

    juce::AudioProcessor& processor;
    std::atomic<int> changes { 0 };
    std::atomic<bool> offMessageThread { false };
};
} // namespace tamberlin::test
