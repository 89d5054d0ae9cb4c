#pragma once

#include "core/TamberlinAudioProcessor.h"

/**
    The panel where a singer prepares a song: song information, font and colours, the action
    buttons and the lyric text itself.

    It keeps no settings of its own: every value it shows lives in the processor. Its controls
    are public so that the editor can read "Hold Edit Mode" and tests can drive them as a user
    would.
*/
class EditModeComponent : public juce::Component,
                          public juce::TextEditor::Listener
{
public:
    explicit EditModeComponent (TamberlinAudioProcessor&);
    ~EditModeComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Copies every setting of the processor into the controls, without change notifications. */
    void refreshFromProcessor();

    /** Gives the lyric editor the processor's font, size and colours. */
    void applyFontSettings();

    /** Stores a user's edit of the lyric text in the processor. */
    void textEditorTextChanged (juce::TextEditor& editor) override;

    /** Rewrites the song-information tag line `tag` of the lyric text to hold `value`. */
    void updateMetadataTagInBuffer (const juce::String& tag, const juce::String& value);

    /** Opens a colour pop-up beside `anchor` that reports every colour the user picks. */
    void showColourPicker (juce::Colour initialColour, juce::Button& anchor, std::function<void (juce::Colour)> onColourChanged);

    /** Stamps the caret's line with the play-head time. */
    void insertTimeButtonClicked();

    /** Asks whether the lyric text may be replaced, then lets the user pick an LRC file. */
    void loadLrcButtonClicked();

    /** Opens the file chooser for loading. */
    void beginLoadLrcFileChooser();

    /** Lets the user name a file and writes the lyric text to it. */
    void saveLrcButtonClicked();

    /** Replaces the lyric text with a file's contents; warns when the file cannot be read. */
    void loadLrcFile (const juce::File& file);

    /** Writes the lyric text to `file`, given the extension .lrc; warns when that fails. */
    void saveLrcFile (juce::File file);

    /** Whether file choosers use the desktop's own dialogs where there are any. Tests turn it off
        to drive JUCE's dialog. */
    static inline bool useNativeFileChoosers = true;

    TamberlinAudioProcessor& processor;
    juce::Rectangle<int> headerArea;

    juce::GroupComponent songInfoGroup { {}, "Song Info" };
    juce::Label titleLabel { {}, "Title" };
    juce::TextEditor titleEditor;
    juce::Label artistLabel { {}, "Artist" };
    juce::TextEditor artistEditor;
    juce::Label albumLabel { {}, "Album" };
    juce::TextEditor albumEditor;

    juce::GroupComponent fontColourGroup { {}, "Font & Colour" };
    juce::Label fontLabel { {}, "Font" };
    juce::ComboBox fontCombo;
    juce::Label sizeLabel { {}, "Size" };
    juce::ComboBox sizeCombo;
    juce::Label fontColourLabel { {}, "Font Colour" };
    juce::TextButton fontColourButton { "Choose..." };
    juce::Label textBackgroundLabel { {}, "Text Background" };
    juce::TextButton textBackgroundButton { "Choose..." };
    juce::Label displayBackgroundLabel { {}, "Display Background" };
    juce::TextButton displayBackgroundButton { "Choose..." };

    juce::TextButton insertTimeButton { "Insert Time" };
    juce::ToggleButton holdEditModeToggle { "Hold Edit Mode" };
    juce::TextButton loadLrcButton { "Load LRC" };
    juce::TextButton saveLrcButton { "Save LRC" };

    juce::Label lyricsLabel { {}, "Lyrics (LRC format)" };
    juce::TextEditor lyricsEditor;

    /** Raised while the panel itself writes into the lyric editor, so the write is not taken
        for a user's edit. */
    bool suppressTextChange = false;

    /** The size a text typed or picked in the size box asks for, or nothing when it does not start
        with a positive whole number. Sizes are kept between 6 and 200. */
    static std::optional<int> fontSizeFromText (const juce::String& text);

    /** The lyric text after stamping the line at `caret` with `stamp`; `newCaret` is where the
        caret goes. With `openNewLine`, a fresh line is opened below the stamped one. */
    static juce::String stampLine (const juce::String& text, int caret, const juce::String& stamp, bool openNewLine, int& newCaret);

    /** The lyric text with its first line that starts with "[tag:" replaced by "[tag:value]", or
        with that line put first when there is none; line breaks become line feeds. */
    static juce::String withTagLine (const juce::String& text, const juce::String& tag, const juce::String& value);

    /** The stamp for a play-head time: [mm:ss.xx], with minutes growing past two digits; nothing
        for a time too large to count in hundredths. */
    static std::optional<juce::String> stampFor (double seconds);

private:
    void storeLyricText (const juce::String& text);
    void replaceLyricEditorText (const juce::String& text);
    juce::Colour lockedRead (const juce::Colour& setting) const;

    /** Edits the panel made to the lyric editor whose change reports have not yet arrived. */
    int pendingOwnEdits = 0;

    /** Pop-ups still open, closed with the panel so that none outlives the window. */
    std::vector<juce::Component::SafePointer<juce::CallOutBox>> openColourPickers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditModeComponent)
};
