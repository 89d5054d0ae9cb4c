#pragma once

#include "LrcConversion.h"
#include "TamberlinAudioProcessor.h"

/**
    Loading lyrics from an .lrc file and saving them to one, as "Load LRC" and "Save LRC" do:
    the question before a load, the file choosers, reading and writing through LrcFile, and the
    warnings when a file cannot be read or written.

    All of it is asynchronous; an answer that arrives after the window has closed does nothing.
*/
class LrcFileActions
{
public:
    /** `onLoaded` runs after a file's text has replaced the lyric text; the questions, warnings
        and choosers open centred over `dialogsOver`. */
    LrcFileActions (TamberlinAudioProcessor& processor, juce::Component& dialogsOver, std::function<void()> onLoaded);
    ~LrcFileActions();

    /** Asks whether the lyric text may be replaced; on "Load", opens the chooser shortly after. */
    void askToLoad();

    /** Opens the chooser for loading. */
    void chooseFileToLoad();

    /** Opens the chooser for saving. */
    void chooseFileToSave();

    /** Replaces the lyric text with a file's contents; warns, changing nothing, when the file
        cannot be read or is not text. A file in a legacy encoding is first shown as it reads, in
        the encoding guessed or another the singer chooses ("Read LRC File"). A file timed in
        forms the parser does not read is then offered for conversion: "Convert" loads it
        converted, "Load As It Is" as it is, and "Cancel" changes nothing. */
    void load (juce::File file);

    /** Writes the lyric text to `file`, given the extension .lrc, first asking whether to
        overwrite a file that only the new extension names; warns when writing fails. */
    void save (juce::File file);

    /** Whether the choosers use the desktop's own dialogs where there are any, or JUCE's. */
    bool useNativeDialogs = true;

private:
    void choose (const juce::String& title, int modeFlags, void (LrcFileActions::*use) (juce::File));
    void loadText (juce::String text);
    void askToConvert (juce::String asItIs, LrcConversion::Conversion conversion);
    void apply (const juce::String& text);
    void write (const juce::File& file);

    void showWarning (const juce::String& title, const juce::String& message);

    TamberlinAudioProcessor& processor;
    juce::Component& dialogsOver;
    std::function<void()> onLoaded;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LrcFileActions)
    JUCE_DECLARE_NON_COPYABLE (LrcFileActions)
};
