#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/**
    The saved state: the nine settings as the attributes of one XML element, "TamberlinState",
    inside JUCE's binary XML wrapper (magic number, length, text, zero byte), and after them the
    voice settings, each only when it is not as it starts, so that a project that never changes
    them saves the nine alone.

    Every value of the nine round-trips as written: nothing is clamped or checked for sense,
    since a state restored and saved again must stay the same. Only blocks that cannot be read
    safely are refused, whole.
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

        /** Whether "Insert Time" stamps the start of the phrase sung around a press. */
        bool snapToVoice = true;

        /** How many seconds before its stamp a line shows, from 0 to latestLead. */
        double showLinesEarly = 0.0;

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

        /** The voice settings, as they start where the block lacks them. */
        bool snapToVoice = true;
        double showLinesEarly = 0.0;

        /** The settings after restoring this over `current`. */
        Settings over (const Settings& current) const;
    };

    /** The earliest a line may be shown before its stamp, in seconds. */
    static constexpr double latestLead = 1.0;

    /** Writes all nine attributes, in order, and the voice settings that are set, into `block`. */
    static void write (const Settings& settings, juce::MemoryBlock& block);

    /** Decodes a block as a host hands it back; nothing when it cannot be read safely. */
    static std::optional<Restored> read (const void* data, int sizeInBytes);
};
