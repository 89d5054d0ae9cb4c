/*
 * Edits the lyrics, the song fields and their look, with the processor's settings as the master
 * copy. A change is written there first, together with restoresShown, the restore count the panel
 * last read; if the host has restored a state since, the write is refused and the panel reloads
 * instead. The lyric text and the song fields follow each other, so suppressTextChange and
 * pendingOwnEdits keep the panel's own edits from coming back as typing. Stamps pressed during
 * playback wait in pendingSnaps until tick() can compare them with the voice heard since.
 */
#include "EditModeComponent.h"

#include "ColourPickerContent.h"
#include "EditPanelHeader.h"
#include "FontSizeEntry.h"
#include "LayoutRow.h"
#include "LineStamper.h"
#include "LrcConversion.h"
#include "LrcFileMessages.h"
#include "LrcLines.h"
#include "LrcTimeStamp.h"
#include "MissingFontNotice.h"
#include "StampNudge.h"
#include "TamberlinTheme.h"
#include "TextChange.h"
#include "TextLibraries.h"
#include "VoiceTiming.h"

namespace
{
const int presetFontSizes[] = { 8, 10, 12, 16, 20, 24, 32, 48, 64 };

// A press is looked at again once the voice this far past the window after it has been heard,
// as a phrase's start is known a few frames after it; and given up after this long, by the clock.
constexpr double snapSettles = 0.1, snapGivenUpMs = 2000.0;

/** The text's lyric lines that a change put in, more than a line break: a paste. */
bool pastesLines (const TextChange& change)
{
    // Enter alone trims to nothing and one pasted line with its break trims to no break, so
    // neither counts; "one", a break and "two" does.
    return change.replacement.containsAnyOf ("\r\n") && change.replacement.trim().containsAnyOf ("\r\n");
}
} // namespace

EditModeComponent::EditModeComponent (TamberlinAudioProcessor& p)
    : processor (p),
      lrcFileActions (p, *this, [this] {
          // New words: what was sung before was sung to others.
          processor.getVoiceAnalysis().forget();
          refreshFromProcessor();
      })
{
    addAndMakeVisible (songInfoGroup);
    addAndMakeVisible (fontColourGroup);

    for (auto* label : { &titleLabel, &artistLabel, &albumLabel, &lyricsLabel, &fontLabel, &sizeLabel,
                         &fontColourLabel, &textBackgroundLabel, &displayBackgroundLabel })
    {
        label->setColour (juce::Label::textColourId, TamberlinTheme::chromeText);
        addAndMakeVisible (*label);
    }

    for (auto* field : { &titleEditor, &artistEditor, &albumEditor })
        field->setMultiLine (false);

    for (auto* field : { &titleEditor, &artistEditor, &albumEditor })
        addAndMakeVisible (*field);

    titleEditor.onTextChange = [this] { updateMetadataTagInBuffer ("ti", titleEditor.getText()); };
    artistEditor.onTextChange = [this] { updateMetadataTagInBuffer ("ar", artistEditor.getText()); };
    albumEditor.onTextChange = [this] { updateMetadataTagInBuffer ("al", albumEditor.getText()); };

    lyricsEditor.setMultiLine (true);
    lyricsEditor.setReturnKeyStartsNewLine (true);
    lyricsEditor.addListener (this);
    lyricsEditor.onNudge = [this] (int milliseconds) { return nudgeStamp (milliseconds); };
    addAndMakeVisible (lyricsEditor);

    fontCombo.setTextWhenNothingSelected ("Font");
    fontCombo.onChange = [this] { store (&StateCodec::Settings::fontFamily, fontCombo.getText(), true); };
    addAndMakeVisible (fontCombo);

    sizeCombo.setEditableText (true);
    sizeCombo.setJustificationType (juce::Justification::centred);

    for (const auto size : presetFontSizes)
        sizeCombo.addItem (juce::String (size), size);

    // The box is editable and can hold anything: text that FontSizeEntry cannot read is not
    // stored, and the lyrics keep their size.
    sizeCombo.onChange = [this] {
        if (const auto size = FontSizeEntry::read (sizeCombo.getText()))
            store (&StateCodec::Settings::editFontSize, (float) *size, true);
    };
    addAndMakeVisible (sizeCombo);

    // The lyric editor shows the font colour and the text background; the display background
    // shows only in the display.
    bindColourButton (fontColourButton, &StateCodec::Settings::fontColour, true);
    bindColourButton (textBackgroundButton, &StateCodec::Settings::textEditorBackgroundColour, true);
    bindColourButton (displayBackgroundButton, &StateCodec::Settings::displayBackgroundColour, false);

    insertTimeButton.onClick = [this] { insertTimeButtonClicked(); };
    addAndMakeVisible (insertTimeButton);
    addAndMakeVisible (holdEditModeToggle);

    loadLrcButton.onClick = [this] { loadLrcButtonClicked(); };
    addAndMakeVisible (loadLrcButton);
    saveLrcButton.onClick = [this] { saveLrcButtonClicked(); };
    addAndMakeVisible (saveLrcButton);

    // The window's size, before the text goes in: laid out at no width, JUCE's text editor
    // would break a long text character by character, which takes seconds for a long song.
    setSize (820, 670);
    refreshFromProcessor();
}

EditModeComponent::~EditModeComponent()
{
    lyricsEditor.removeListener (this);

    // The pop-ups are windows of their own and would outlive the panel. One the user has already
    // closed reads as null here.
    for (auto& box : openColourPickers)
        if (box != nullptr)
            box->dismiss();
}

// Writes the one setting that `setting` points to, for all the controls that change a single
// value. When the write is refused the control still shows the value the user chose, so the whole
// panel is read again rather than that control alone.
template <typename Value>
void EditModeComponent::store (Value StateCodec::Settings::*setting, const Value& value, bool restyleLyrics)
{
    // A restore made since the panel last read the settings wins over the control's change.
    if (! processor.settings.set (setting, value, restoresShown))
    {
        refreshFromProcessor();
        return;
    }

    if (restyleLyrics)
        applyFontSettings();
}

void EditModeComponent::bindColourButton (juce::Button& button, juce::Colour StateCodec::Settings::*setting, bool restyleLyrics)
{
    // The colour is read when the button is clicked, not when it is bound, so the picker opens on
    // the colour in use at that moment.
    button.onClick = [this, &button, setting, restyleLyrics] {
        showColourPicker (processor.settings.read().*setting, button, [this, setting, restyleLyrics] (juce::Colour colour) {
            store (setting, colour, restyleLyrics);
        });
    };

    addAndMakeVisible (button);
}

void EditModeComponent::resized()
{
    auto area = getLocalBounds().reduced (10);

    // Kept for paint, and so that a changed font notice can repaint the header alone.
    headerArea = area.removeFromTop (40);
    area.removeFromTop (10);

    auto songInfo = area.removeFromTop (70);
    songInfoGroup.setBounds (songInfo);
    auto songRow = songInfo.reduced (12);
    songRow.removeFromTop (14);
    // In a window narrower than the row's 690 pixels the three fields share what the labels
    // leave, rather than the album field alone losing it all.
    constexpr int titleLabelWidth = 40, otherLabelWidth = 45, gapWidth = 10, widestField = 180;
    // At the default width of 820 the row is 776 wide and each field would get 208, limited to
    // 180. At 600 the row is 556 and each gets 135. The lower limit keeps a very narrow window
    // from giving a negative width.
    const auto fieldWidth = juce::jlimit (0, widestField,
                                          (songRow.getWidth() - titleLabelWidth - 2 * (otherLabelWidth + gapWidth)) / 3);
    LayoutRow { songRow }
        .place (titleLabel, titleLabelWidth)
        .place (titleEditor, fieldWidth)
        .gap (gapWidth)
        .place (artistLabel, otherLabelWidth)
        .place (artistEditor, fieldWidth)
        .gap (gapWidth)
        .place (albumLabel, otherLabelWidth)
        .place (albumEditor, fieldWidth);

    area.removeFromTop (10);

    auto fontColour = area.removeFromTop (96);
    fontColourGroup.setBounds (fontColour);
    auto inner = fontColour.reduced (12);
    inner.removeFromTop (14);
    LayoutRow { inner.removeFromTop (32) }
        .place (fontLabel, 35)
        .place (fontCombo, 160)
        .gap (14)
        .place (sizeLabel, 35)
        .place (sizeCombo, 70)
        .gap (14)
        .place (fontColourLabel, 75)
        .place (fontColourButton, 70);
    inner.removeFromTop (6);
    // This row gets what is left of the 96 pixels: 24 go to the margins, 14 to the top, 32 to the
    // first row and 6 to the gap, which leaves 20. Making any of those larger squeezes this row
    // unless the 96 grows too.
    LayoutRow { inner }
        .place (textBackgroundLabel, 100)
        .place (textBackgroundButton, 70)
        .gap (14)
        .place (displayBackgroundLabel, 110)
        .place (displayBackgroundButton, 70);

    area.removeFromTop (10);

    LayoutRow { area.removeFromTop (28) }
        .place (insertTimeButton, 120)
        .gap (14)
        .place (holdEditModeToggle, 160)
        .gap (14)
        .place (loadLrcButton, 100)
        .gap (14)
        .place (saveLrcButton, 100);

    area.removeFromTop (8);
    lyricsLabel.setBounds (area.removeFromTop (20));
    // The lyrics take all the height that is left, so a change to any row above is paid for here.
    lyricsEditor.setBounds (area);
}

void EditModeComponent::paint (juce::Graphics& g)
{
    g.fillAll (TamberlinTheme::mainBackground);
    EditPanelHeader::paint (g, headerArea.toFloat(), fontNotice);

    g.setColour (TamberlinTheme::panelBackground);
    // Filled by the panel, since a component paints before its children: the groups and the
    // controls then draw on top.
    g.fillRoundedRectangle (songInfoGroup.getBounds().toFloat(), 6.0f);
    g.fillRoundedRectangle (fontColourGroup.getBounds().toFloat(), 6.0f);
}

// Reloads every control from a single snapshot, so that they all show the same state. It is also
// the way out whenever a write is refused, and so must not write to the settings itself.
void EditModeComponent::refreshFromProcessor()
{
    // A copy, so a host's state call never waits while the panel lists fonts or lays out text.
    const auto settings = processor.settings.read();
    // From here on the panel's writes are accepted again, as they are measured against the restore
    // now being shown.
    restoresShown = settings.restores;

    suppressTextChange = true;
    lyricsEditor.setText (settings.rawLyricText, false);
    suppressTextChange = false;

    showSongFields (settings);
    fontCombo.showFamily (settings.fontFamily);
    sizeCombo.setText (FontSizeEntry::shownFor (settings.editFontSize), juce::dontSendNotification);

    // Comes after the text, so that the font and colours reach what was just put in.
    applyFontSettings (settings);
    updateFontNotice();
}

void EditModeComponent::visibilityChanged()
{
    // The libraries may have failed while the panel was hidden, for text drawn elsewhere.
    // Comparing the reason avoids checking all the text again each time the panel is shown.
    if (isVisible() && TextLibraries::failure() != librariesFailureShown)
        updateFontNotice();
}

void EditModeComponent::updateFontNotice()
{
    librariesFailureShown = TextLibraries::failure();
    const auto settings = processor.settings.read();
    // The lyrics and the song fields are checked as one text; the line breaks keep the end of one
    // from joining the start of the next.
    const auto notice = MissingFontNotice::describe (settings.rawLyricText + "\n" + settings.editableTitle + "\n" + settings.editableArtist + "\n"
                                                     + settings.editableAlbum);

    if (notice != fontNotice)
    {
        fontNotice = notice;
        repaint (headerArea);
    }
}

// Notices a restore by its count alone, without copying the settings, and tells the caller whether
// the panel was reloaded.
bool EditModeComponent::refreshIfRestored()
{
    if (processor.settings.countRestores() == restoresShown)
        return false;

    refreshFromProcessor();
    return true;
}

void EditModeComponent::applyFontSettings()
{
    applyFontSettings (processor.settings.read());
}

void EditModeComponent::applyFontSettings (const SettingsStore::Snapshot& settings)
{
    const juce::Font font (settings.fontFamily, FontSizeEntry::usableHeight (settings.editFontSize), juce::Font::plain);
    lyricsEditor.setColour (juce::TextEditor::textColourId, settings.fontColour);
    lyricsEditor.setFont (font);
    // setFont only governs text entered from now on; the text already in the editor needs this
    // call as well.
    lyricsEditor.applyFontToAllText (font);
    lyricsEditor.setColour (juce::TextEditor::backgroundColourId, settings.textEditorBackgroundColour);

    repaint();
}

void EditModeComponent::showSongFields (const SettingsStore::Snapshot& settings)
{
    // Passing false sends no change message, so showing a field does not run its onTextChange and
    // write the same value back as a tag.
    titleEditor.setText (settings.editableTitle, false);
    artistEditor.setText (settings.editableArtist, false);
    albumEditor.setText (settings.editableAlbum, false);
}

// Stores what the user typed, then shows the song fields as the new text gives them, since a tag
// may have been edited by hand in the lyrics.
void EditModeComponent::textEditorTextChanged (juce::TextEditor& editor)
{
    if (suppressTextChange || &editor != &lyricsEditor)
        return;

    // A count and not a flag, because two of the panel's own edits can be made before the first is
    // reported.
    if (pendingOwnEdits > 0)
    {
        --pendingOwnEdits;
        return;
    }

    const auto typed = lyricsEditor.getText();
    // Must be compared before setLyricText below: once the typed text is stored, there is no
    // difference left to find.
    const auto pasted = pastesLines (TextChange::between (processor.settings.read().rawLyricText, typed));

    if (! processor.settings.setLyricText (typed, restoresShown))
    {
        refreshFromProcessor();
        return;
    }

    // New words: what was sung before was sung to others.
    if (pasted)
        processor.getVoiceAnalysis().forget();

    suppressTextChange = true;
    showSongFields (processor.settings.read());
    suppressTextChange = false;
    updateFontNotice();
}

// Takes a song field's change into the lyrics. The settings work out the new text, and the editor
// then receives only the part that differs. The song fields are not set again, which leaves the
// caret alone in the one being typed in.
void EditModeComponent::updateMetadataTagInBuffer (const juce::String& tag, const juce::String& value)
{
    if (! processor.settings.setSongInfo (tag, value, restoresShown))
    {
        refreshFromProcessor();
        return;
    }

    suppressTextChange = true;
    replaceLyricEditorText (processor.settings.read().rawLyricText);
    suppressTextChange = false;
    updateFontNotice();
}

// Stores a text the panel has worked out and shows it as one edit that can be undone. False means
// that a restore has won and the panel already shows other lyrics: the caller must then drop any
// caret or position it took from the old text. The song fields and the font notice are left to the
// caller.
bool EditModeComponent::putLyricText (const juce::String& text)
{
    if (! processor.settings.setLyricText (text, restoresShown))
    {
        refreshFromProcessor();
        return false;
    }

    // Put in as an edit, so that the editor's undo takes it back.
    suppressTextChange = true;
    replaceLyricEditorText (text);
    suppressTextChange = false;
    return true;
}

void EditModeComponent::replaceLyricEditorText (const juce::String& text)
{
    // Only the stretch that differs is replaced, which keeps the undo step small and lets the
    // caret be carried over to the same place in the new text.
    const auto change = TextChange::between (lyricsEditor.getText(), text);

    // Returning here also leaves pendingOwnEdits as it is: counted with no edit to report, it
    // would swallow the user's next change.
    if (change.replaced.isEmpty() && change.replacement.isEmpty())
        return;

    lyricsEditor.replaceAsOneEdit (change.replaced, change.replacement, change.caretAfter (lyricsEditor.getCaretPosition()));

    // The editor reports this edit later, like one of the user's; that report is skipped.
    ++pendingOwnEdits;
}

void EditModeComponent::showColourPicker (juce::Colour initialColour, juce::Button& anchor, std::function<void (juce::Colour)> onColourChanged)
{
    // The pop-up is a window of its own and may be answered after the panel has gone.
    auto deliver = [panel = juce::Component::SafePointer<EditModeComponent> (this), callback = std::move (onColourChanged)] (juce::Colour colour) {
        if (panel == nullptr)
            return;

        if (callback)
            callback (colour);

        panel->repaint();
    };

    auto& box = ColourPickerContent::show (initialColour, anchor, std::move (deliver));
    // Boxes closed since the last call read as null and are dropped here, so the list does not
    // grow with every picker opened.
    openColourPickers.erase (std::remove (openColourPickers.begin(), openColourPickers.end(), nullptr), openColourPickers.end());
    openColourPickers.emplace_back (&box);
}

// Snaps the press to a phrase heard around it, or takes the press itself when none fits. A time
// before zero is stamped as zero. The result is empty when LrcTimeStamp has no stamp for the time,
// and callers then leave the lyrics alone.
std::optional<juce::String> EditModeComponent::stampFor (double pressed) const
{
    const auto phrases = processor.getVoiceAnalysis().phrasesBetween (pressed - VoiceTiming::lookBack, pressed + VoiceTiming::lookAhead);
    return LrcTimeStamp::forTime (juce::jmax (0.0, VoiceTiming::snap (phrases, pressed).value_or (pressed)));
}

void EditModeComponent::insertTimeButtonClicked()
{
    const auto transport = processor.readTransport();
    const auto time = transport.usableTime();

    if (! time.has_value())
        return;

    // The voice is heard only while the host plays.
    const auto snapping = transport.playing() && processor.settings.read().snapToVoice;
    const auto stamp = snapping ? stampFor (*time) : LrcTimeStamp::forTime (*time);

    if (! stamp.has_value())
        return;

    // Text and caret are taken before the stamp goes in: the start of the caret's line is
    // remembered with the press, and snapAgain looks for the stamp there.
    const auto text = lyricsEditor.getText();
    const auto caret = lyricsEditor.getCaretPosition();
    const auto stamped = LineStamper::stamp (text, caret, *stamp, holdEditModeToggle.getToggleState());

    // The settings are asked first. If they refuse, the editor is reloaded, and the press is
    // neither shown nor queued.
    if (! processor.settings.setLyricText (stamped.text, restoresShown))
    {
        refreshFromProcessor();
        return;
    }

    lyricsEditor.setText (stamped.text, false);
    // Set after the text, because the caret's new place is a position in the stamped text.
    lyricsEditor.setCaretPosition (stamped.caret);
    updateFontNotice();

    // The singing just after the press may not have been heard yet.
    if (snapping)
        pendingSnaps.push_back ({ *time, processor.getVoiceAnalysis().progress().stretch, juce::Time::getMillisecondCounterHiRes() + snapGivenUpMs,
                                  LrcLines::lineAt (text, caret).getStart(), *stamp });

    // Back to the lyrics after a click on the button; a panel that is not on screen has no focus
    // to give.
    if (lyricsEditor.isShowing())
        lyricsEditor.grabKeyboardFocus();
}

// Looks at each waiting press again and drops those that are done with. The list is being walked
// while snapAgain edits the lyrics, so nothing snapAgain calls may add to pendingSnaps or remove
// from it.
void EditModeComponent::tick()
{
    // Oldest first: a stamp moved keeps the positions of the others, which keep their lengths.
    pendingSnaps.erase (std::remove_if (pendingSnaps.begin(), pendingSnaps.end(), [this] (const PendingSnap& press) { return snapAgain (press); }),
                        pendingSnaps.end());
}

// Returns true when the press needs no further look, whether its stamp was moved, was already
// right or can no longer be found; false keeps it for the next tick.
bool EditModeComponent::snapAgain (const PendingSnap& press)
{
    const auto heard = processor.getVoiceAnalysis().progress();
    // A press at 12.0 is settled once the voice has been heard up to 12.1 plus
    // VoiceTiming::lookAhead, and only within the stretch it was made in.
    const auto settled = heard.stretch == press.stretch && heard.heardUpTo >= press.pressed + VoiceTiming::lookAhead + snapSettles;
    // A change of stretch gives the press up at once; otherwise the clock does, for instance when
    // playback stops before enough has been heard.
    const auto givenUp = heard.stretch != press.stretch || juce::Time::getMillisecondCounterHiRes() > press.givenUpAt;

    if (! settled && ! givenUp)
        return false;

    // A press given up comes here too, and gets a last try with whatever phrases were heard.
    const auto stamp = stampFor (press.pressed);
    const auto text = lyricsEditor.getText();

    // Only a stamp still where the press put it, and as it put it, is moved.
    if (! stamp.has_value() || *stamp == press.stamp || text.substring (press.position, press.position + LrcTimeStamp::length) != press.stamp
        || LrcLines::lineAt (text, press.position).getStart() != press.position)
        return true;

    putLyricText (text.replaceSection (press.position, LrcTimeStamp::length, *stamp));
    return true;
}

// Both are needed: without a line lacking a stamp there is nothing to time, and without a phrase
// heard there is nothing to time it to.
bool EditModeComponent::canTimeLinesToVoice() const
{
    return VoiceTiming::hasUntimedLines (processor.settings.read().rawLyricText) && ! processor.getVoiceAnalysis().phrases().empty();
}

// Stamps the lines from the phrases heard so far and reports the result. When no line could be
// stamped, the lyrics and the undo history stay untouched, but the notice still appears, so the
// user learns that nothing was done.
void EditModeComponent::timeLinesToVoice()
{
    const auto timing = VoiceTiming::timeLines (processor.settings.read().rawLyricText, processor.getVoiceAnalysis().phrases());
    // Gives "1 line" for one, and "0 lines" or "3 lines" otherwise.
    const auto count = [] (int n, const char* one, const char* many) { return juce::String (n) + " " + (n == 1 ? one : many); };

    voiceTimingMessage = "Stamped " + count (timing.linesStamped, "line", "lines") + " at the starts of the "
                         + count (timing.phrasesHeard, "phrase", "phrases") + " heard.";

    if (timing.linesStamped > 0)
    {
        // After a refusal no notice is shown, as it would tell of stamps that did not go in.
        if (! putLyricText (timing.text))
            return;

        updateFontNotice();
    }

    showNotice (juce::MessageBoxIconType::InfoIcon, "Time Lines to Voice", voiceTimingMessage);
}

// Moves the stamp that StampNudge finds for the caret. False means there was none to move; true
// means the nudge was dealt with, also when a restore refused the change.
bool EditModeComponent::nudgeStamp (int milliseconds)
{
    const auto nudged = StampNudge::nudge (lyricsEditor.getText(), lyricsEditor.getCaretPosition(), milliseconds);

    if (! nudged.has_value())
        return false;

    // The stamp keeps its length: the caret stays where it was, inside the stamp too.
    const auto caret = lyricsEditor.getCaretPosition();

    // After a refusal the editor holds other lyrics, in which the old caret position means
    // nothing.
    if (putLyricText (*nudged))
        lyricsEditor.setCaretPosition (caret);

    return true;
}

void EditModeComponent::setSnapToVoice (bool snap)
{
    store (&StateCodec::Settings::snapToVoice, snap, false);
}

// The display adds this to the play-head time at its next refresh. The lyric editor does not
// depend on it, so nothing is restyled.
void EditModeComponent::showLinesEarly (double seconds)
{
    store (&StateCodec::Settings::showLinesEarly, seconds, false);
}

void EditModeComponent::loadLrcButtonClicked()
{
    lrcFileActions.askToLoad();
}

void EditModeComponent::saveLrcButtonClicked()
{
    lrcFileActions.chooseFileToSave();
}

// Rewrites the lyrics' timing where the survey finds a need for it, and otherwise does nothing,
// without a notice. A text too large to convert is reported and left as it was.
void EditModeComponent::convertTiming()
{
    const auto conversion = LrcConversion::convert (processor.settings.read().rawLyricText);

    if (! conversion.survey.needsConversion())
        return;

    if (conversion.survey.tooLargeToConvert)
    {
        showNotice (juce::MessageBoxIconType::WarningIcon, "Convert Timing", LrcFileMessages::tooLargeToConvert());
        return;
    }

    if (! putLyricText (conversion.text))
        return;

    // putLyricText changes only the lyric editor, so the song fields are read again from the
    // stored text.
    suppressTextChange = true;
    showSongFields (processor.settings.read());
    suppressTextChange = false;
    updateFontNotice();

    // Told last, once the converted text is in: stamps that could not be written do not stop the
    // conversion of the others.
    if (const auto dropped = LrcFileMessages::unwritableStamps (conversion.survey); dropped.isNotEmpty())
        showNotice (juce::MessageBoxIconType::WarningIcon, "Convert Timing", dropped);
}

void EditModeComponent::showNotice (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
{
    // Returns at once, while the box is still open, and no callback tells when it closes: code
    // after a call must not count on the user having read it.
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (icon)
                                      .withTitle (title)
                                      .withMessage (message)
                                      .withButton ("OK")
                                      .withAssociatedComponent (this),
                                  nullptr);
}
