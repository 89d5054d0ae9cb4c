#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    A plug-in bundle, Tamberlin.vst3 or Tamberlin.lv2, found and loaded the way a host does:
    through JUCE's VST3 or LV2 hosting, never by linking the plug-in's code.
*/
class PluginBundle
{
public:
    explicit PluginBundle (juce::File bundleFolder);

    const juce::File& getFolder() const noexcept { return folder; }
    bool isLv2() const { return folder.hasFileExtension ("lv2"); }

    /** The shared object inside the bundle. */
    juce::File getBinary() const;

    /** The LV2 plug-in's URI from the bundle's manifest; empty for a VST3 bundle. */
    juce::String getLv2Uri() const;

    /** Bundles of the same LV2 plug-in where LV2 hosts look. JUCE's LV2 hosting, like LV2 hosts,
        knows plug-ins only by URI and cannot tell such a bundle from this one. */
    juce::Array<juce::File> findLv2Namesakes() const;

    /** The plug-in as its format's hosting describes it; empty, with `error` set, if not found. */
    std::optional<juce::PluginDescription> describe (juce::String& error) const;

    /** A new instance, or nothing with `error` set. */
    std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate, int blockSize, juce::String& error) const;

private:
    std::unique_ptr<juce::AudioPluginFormat> createFormat() const;

    juce::File folder;
};
