#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tamberlin::test
{
/** The built bundle the tests load. */
juce::File bundle();

/** The shared object inside the bundle. */
juce::File bundleBinary();

/** The audio-module class as JUCE's VST3 hosting finds it in the bundle. */
juce::PluginDescription findTamberlin();

/** A new instance, created through the host path at 48 kHz with blocks of up to 512 samples. */
std::unique_ptr<juce::AudioPluginInstance> createTamberlin();
} // namespace tamberlin::test
