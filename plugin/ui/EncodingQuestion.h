#pragma once

#include "LrcFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

/**
    The question before a file in a legacy encoding loads ("Read LRC File"): which encoding
    Tamberlin read it in, its first lines as they will read, and a choice of another encoding,
    which the lines follow. An encoding the file does not decode in is named so, and cannot be
    chosen. "Load" (Return) takes the file in the encoding chosen; "Cancel" changes nothing.
*/
class EncodingQuestion : public juce::AlertWindow
{
public:
    /** Asks about a reading in a legacy encoding, centred over `over`; `onLoad` gets the file
        read in the encoding chosen (with no text when it does not read in it) once the singer
        answers "Load". */
    static void ask (const LrcFile::Reading& reading, juce::Component& over, std::function<void (LrcFile::Reading)> onLoad);

    /** The lines shown of a text: the first few that hold characters beyond ASCII, which read
        differently from one encoding to another, else the first few. */
    static juce::String previewOf (const juce::String& text);

    /** The encoding chosen. */
    juce::String getChosenEncoding() const;

private:
    EncodingQuestion (const LrcFile::Reading& reading, juce::Component& over);
    void showChoice();

    juce::MemoryBlock bytes;
    juce::StringArray encodings;
    juce::Array<juce::String> previews;
    std::vector<bool> readable;
    juce::TextEditor preview;
    juce::ComboBox* choice = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EncodingQuestion)
};
