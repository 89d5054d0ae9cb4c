#pragma once

#include "FontFamilyBox.h"
#include "LrcFileActions.h"
#include "LyricsEditor.h"
#include "TamberlinAudioProcessor.h"

#include <optional>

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

    /** Works the font notice out again if the display has found a text library missing since. */
    void visibilityChanged() override;

    /** Where the header is painted, in this component's coordinates. */
    juce::Rectangle<int> getHeaderArea() const noexcept { return headerArea; }

    /** Copies every setting of the processor into the controls, without change notifications. */
    void refreshFromProcessor();

    /** Refreshes the controls when the host has restored a state since they were last filled;
        true when it had. The window asks on every tick. The panel's own changes carry the count
        of restores it has shown, and the store refuses them after another restore, so that a
        restore is never overwritten by the text it replaced; the panel then refreshes instead. */
    bool refreshIfRestored();

    /** Gives the lyric editor the processor's font, size and colours. */
    void applyFontSettings();

    /** Stores a user's edit of the lyric text in the processor. */
    void textEditorTextChanged (juce::TextEditor& editor) override;

    /** Rewrites the song-information tag line `tag` of the lyric text to hold `value`. */
    void updateMetadataTagInBuffer (const juce::String& tag, const juce::String& value);

    /** Opens a colour pop-up beside `anchor` that reports every colour the user picks. */
    void showColourPicker (juce::Colour initialColour, juce::Button& anchor, std::function<void (juce::Colour)> onColourChanged);

    /** Stamps the caret's line with the play-head time: while the host plays, with "Snap to
        Voice" ticked, with the start of the phrase sung around it, looked at again once the
        voice after the press has been heard. */
    void insertTimeButtonClicked();

    /** Whether "Time Lines to Voice" can do anything: the lyrics have an untimed line, and
        singing has been heard since they were loaded or pasted. */
    bool canTimeLinesToVoice() const;

    /** Stamps the untimed lines at the starts of the phrases heard, as one edit the host is told
        of, and says in a message how many lines it stamped and how many phrases it heard. */
    void timeLinesToVoice();

    /** Moves the stamp of the caret's line by `milliseconds`, as Alt and the arrow keys do;
        false when that line has none. */
    bool nudgeStamp (int milliseconds);

    /** Ticks or unticks "Snap to Voice". */
    void setSnapToVoice (bool snap);

    /** Makes the display and the stage window show each line `seconds` before its stamp. */
    void showLinesEarly (double seconds);

    /** The window's tick: the presses of "Insert Time" are looked at again here. */
    void tick();

    /** Whether presses of "Insert Time" wait to be looked at again. */
    bool isSnapping() const noexcept { return ! pendingSnaps.empty(); }

    /** Asks whether the lyric text may be replaced, then lets the user pick an LRC file. */
    void loadLrcButtonClicked();

    /** Lets the user name a file and writes the lyric text to it. */
    void saveLrcButtonClicked();

    /** Converts the lyric text's timing in forms the parser does not read into lines it reads,
        as an edit the host is told of; says so when a stamp could not be kept. */
    void convertTiming();

    TamberlinAudioProcessor& processor;

    /** Loading and saving LRC files; refreshes the panel after a load. */
    LrcFileActions lrcFileActions;

    /** Where the header is painted; the layout sets it. */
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
    FontFamilyBox fontCombo;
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
    LyricsEditor lyricsEditor;

    /** Raised while the panel itself writes into the lyric editor, so the write is not taken
        for a user's edit. */
    bool suppressTextChange = false;

    /** What the header tells the singer of characters no installed font draws; empty when all
        have one. */
    const juce::String& getFontNotice() const noexcept { return fontNotice; }

    /** What "Time Lines to Voice" said last; empty before. */
    const juce::String& getVoiceTimingMessage() const noexcept { return voiceTimingMessage; }

private:
    /** A press of "Insert Time" whose stamp is snapped again once the voice after it is heard. */
    struct PendingSnap
    {
        double pressed = 0.0;
        juce::uint32 stretch = 0;
        double givenUpAt = 0.0;

        /** Where the stamp stands in the text, and what it says. */
        int position = 0;
        juce::String stamp;
    };

    /** Snaps the pending press again, when the voice after it has been heard or no more will be;
        true when it is done with. */
    bool snapAgain (const PendingSnap& press);

    /** The stamp for a press at `pressed`: the start of the phrase sung around it, or its own. */
    std::optional<juce::String> stampFor (double pressed) const;

    /** Stores `text` as the lyrics and puts it in the editor as one edit; false when a restore
        came first, which the panel then shows instead. */
    bool putLyricText (const juce::String& text);

    void replaceLyricEditorText (const juce::String& text);
    void applyFontSettings (const SettingsStore::Snapshot& settings);
    void showSongFields (const SettingsStore::Snapshot& settings);

    /** Works out the font notice again after the text changed, and shows it. */
    void updateFontNotice();

    /** Tells the singer something over the panel, with an OK button. */
    void showNotice (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message);

    /** Stores a setting, unless a restore came first; with `restyleLyrics`, applies the font
        settings to the lyric editor. */
    template <typename Value>
    void store (Value StateCodec::Settings::*setting, const Value& value, bool restyleLyrics);

    /** Makes a "Choose..." button open a colour pop-up for one of the processor's colours. */
    void bindColourButton (juce::Button& button, juce::Colour StateCodec::Settings::*setting, bool restyleLyrics);

    /** Edits the panel made to the lyric editor whose change reports have not yet arrived. */
    int pendingOwnEdits = 0;

    juce::String fontNotice;

    /** Why a text library could not be loaded, as it was when the notice was last worked out. */
    std::string librariesFailureShown;

    /** The store's count of restores when the controls were last filled from it. */
    juce::uint32 restoresShown = 0;

    std::vector<PendingSnap> pendingSnaps;
    juce::String voiceTimingMessage;

    /** Pop-ups still open, closed with the panel so that none outlives the window. */
    std::vector<juce::Component::SafePointer<juce::CallOutBox>> openColourPickers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditModeComponent)
};
