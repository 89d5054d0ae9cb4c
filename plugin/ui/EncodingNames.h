#pragma once

#include <juce_core/juce_core.h>

/** The encodings of lyric files as a singer knows them: "Western European (Windows-1252)". */
struct EncodingNames
{
    /** The name of an encoding as iconv or uchardet names it, in words; the name itself for one
        not known here. */
    static juce::String describe (const juce::String& encoding);

    /** The encodings a singer may choose from for a file, as iconv names them: UTF-8, then the
        legacy ones lyric files are commonly in, by script. */
    static const juce::StringArray& choices();
};
