#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    Tamberlin's saved state as a host handles it, for programs that load the built plug-in
    through JUCE's VST3 hosting and must not link its code.
*/
struct HostState
{
    /** A plug-in state block: magic, length, the XML text and a zero byte. */
    static juce::MemoryBlock makePluginBlock (const juce::String& xml);

    /** A plug-in state block that sets only the lyric text. */
    static juce::MemoryBlock makeLyricsBlock (const juce::String& lyricText);

    /** Wraps a plug-in block the way JUCE's VST3 host stores a plug-in's state. */
    static juce::MemoryBlock wrapForHost (const juce::MemoryBlock& pluginBlock);

    /** The plug-in's own block inside a state the host saved, or an empty block. */
    static juce::MemoryBlock pluginBlockFromHost (const juce::MemoryBlock& hostState);
};
