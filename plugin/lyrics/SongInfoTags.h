#pragma once

#include <juce_core/juce_core.h>

/** The [ti:], [ar:] and [al:] lines of a lyric text, as the Title, Artist and Album fields edit them. */
struct SongInfoTags
{
    /** `text` with the line the parser reads `tag`'s value from (the last line it takes for that
        tag) replaced by "[tag:value]", or with that line put first when there is none, so that
        the parser reads back exactly `value`. Line breaks of any kind become line feeds. */
    static juce::String withTagLine (const juce::String& text, const juce::String& tag, const juce::String& value);
};
