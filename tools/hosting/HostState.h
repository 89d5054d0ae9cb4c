#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    Tamberlin's saved state as a host handles it, for programs that load the built plug-in
    through JUCE's VST3 or LV2 hosting and must not link its code.

    A host saves more than the plug-in's own block: JUCE's VST3 hosting wraps it in XML with a
    trailer of the plug-in wrapper's, JUCE's LV2 hosting in Turtle text as the LV2 wrapper's
    encoded string.
*/
struct HostState
{
    /** A plug-in state block: magic, length, the XML text and a zero byte. */
    static juce::MemoryBlock makePluginBlock (const juce::String& xml);

    /** A plug-in state block that sets only the lyric text. */
    static juce::MemoryBlock makeLyricsBlock (const juce::String& lyricText);

    /** What a processor's getStateInformation writes. */
    static juce::MemoryBlock savedBy (juce::AudioProcessor& processor);

    /** Gives a hosted instance a plug-in block, as its host restores a saved project. */
    static void writePluginBlock (juce::AudioPluginInstance& instance, const juce::MemoryBlock& pluginBlock);

    /** The plug-in's own block in what the host saves for a hosted instance. */
    static juce::MemoryBlock readPluginBlock (juce::AudioPluginInstance& instance);

    /** The lyric text in what the host would save for a hosted instance now; empty without one. */
    static juce::String savedLyrics (juce::AudioPluginInstance& instance);

    /** The plug-in's own block inside a state a VST3 or LV2 host saved, or an empty block. */
    static juce::MemoryBlock pluginBlockFromHost (const juce::MemoryBlock& hostState);
};
