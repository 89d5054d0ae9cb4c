#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/**
    The saved state: the nine settings as the attributes of one XML element, "TamberlinState",
    inside JUCE's binary XML wrapper (magic number, length, text, zero byte).

    Every value round-trips as written: nothing is clamped or checked for sense, since a state
    restored and saved again must stay the same. Only blocks that cannot be read safely are
    refused, whole.
*/
class StateCodec
{
public:
    /** The nine settings in attribute order. */
    struct Settings
    {
        juce::String rawLyricText, editableTitle, editableArtist, editableAlbum, fontFamily;
        juce::Colour fontColour;
        float editFontSize = 0.0f;
        juce::Colour textEditorBackgroundColour, displayBackgroundColour;

        /** Sizes compare by their bits, so that a NaN equals the NaN it replaces. */
        bool operator== (const Settings& other) const noexcept;
        bool operator!= (const Settings& other) const noexcept { return ! operator== (other); }
    };

    /** What a readable block holds. */
    struct Restored
    {
        /** Texts the block lacks are empty. */
        juce::String rawLyricText, editableTitle, editableArtist, editableAlbum;

        /** Settings the block lacks, which keep their values. */
        std::optional<juce::String> fontFamily;
        std::optional<juce::Colour> fontColour;
        std::optional<float> editFontSize;
        std::optional<juce::Colour> textEditorBackgroundColour, displayBackgroundColour;

        /** The settings after restoring this over `current`. */
        Settings over (const Settings& current) const;
    };

    /** Writes all nine attributes, in order, into `block`. */
    static void write (const Settings& settings, juce::MemoryBlock& block);

    /** Decodes a block as a host hands it back; nothing when it cannot be read safely. */
    static std::optional<Restored> read (const void* data, int sizeInBytes);
};
