#include "EditModeComponent.h"

#include "ColourPickerContent.h"
#include "EditPanelHeader.h"
#include "LayoutRow.h"
#include "TamberlinTheme.h"
#include "lyrics/FontSizeEntry.h"
#include "lyrics/LineStamper.h"
#include "lyrics/LrcTimeStamp.h"
#include "lyrics/SongInfoTags.h"
#include "lyrics/TextChange.h"

namespace
{
const int presetFontSizes[] = { 8, 10, 12, 16, 20, 24, 32, 48, 64 };
} // namespace

EditModeComponent::EditModeComponent (TamberlinAudioProcessor& p)
    : processor (p),
      lrcFileActions (p, [this] { refreshFromProcessor(); })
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
    addAndMakeVisible (lyricsEditor);

    fontCombo.setTextWhenNothingSelected ("Font");
    fontCombo.onChange = [this] { store (processor.fontFamily, fontCombo.getText(), true); };
    addAndMakeVisible (fontCombo);

    sizeCombo.setEditableText (true);
    sizeCombo.setJustificationType (juce::Justification::centred);

    for (const auto size : presetFontSizes)
        sizeCombo.addItem (juce::String (size), size);

    sizeCombo.onChange = [this] {
        if (const auto size = FontSizeEntry::read (sizeCombo.getText()))
            store (processor.editFontSize, (float) *size, true);
    };
    addAndMakeVisible (sizeCombo);

    // The lyric editor shows the font colour and the text background; the display background
    // shows only in the display.
    bindColourButton (fontColourButton, &TamberlinAudioProcessor::fontColour, true);
    bindColourButton (textBackgroundButton, &TamberlinAudioProcessor::textEditorBackgroundColour, true);
    bindColourButton (displayBackgroundButton, &TamberlinAudioProcessor::displayBackgroundColour, false);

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

    for (auto& box : openColourPickers)
        if (box != nullptr)
            box->dismiss();
}

template <typename Value>
void EditModeComponent::store (Value& setting, const Value& value, bool restyleLyrics)
{
    {
        const juce::ScopedLock lock (processor.stateLock);

        if (refreshIfRestored())
            return;

        setting = value;
    }

    if (restyleLyrics)
        applyFontSettings();
}

void EditModeComponent::bindColourButton (juce::Button& button, juce::Colour TamberlinAudioProcessor::*setting, bool restyleLyrics)
{
    button.onClick = [this, &button, setting, restyleLyrics] {
        juce::Colour current;

        {
            const juce::ScopedLock lock (processor.stateLock);
            current = processor.*setting;
        }

        showColourPicker (current, button, [this, setting, restyleLyrics] (juce::Colour colour) {
            store (processor.*setting, colour, restyleLyrics);
        });
    };

    addAndMakeVisible (button);
}

void EditModeComponent::resized()
{
    auto area = getLocalBounds().reduced (10);

    headerArea = area.removeFromTop (40);
    area.removeFromTop (10);

    auto songInfo = area.removeFromTop (70);
    songInfoGroup.setBounds (songInfo);
    auto songRow = songInfo.reduced (12);
    songRow.removeFromTop (14);
    LayoutRow { songRow }
        .place (titleLabel, 40)
        .place (titleEditor, 180)
        .gap (10)
        .place (artistLabel, 45)
        .place (artistEditor, 180)
        .gap (10)
        .place (albumLabel, 45)
        .place (albumEditor, 180);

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
    lyricsEditor.setBounds (area);
}

void EditModeComponent::paint (juce::Graphics& g)
{
    g.fillAll (TamberlinTheme::mainBackground);
    EditPanelHeader::paint (g, headerArea.toFloat());

    g.setColour (TamberlinTheme::panelBackground);
    g.fillRoundedRectangle (songInfoGroup.getBounds().toFloat(), 6.0f);
    g.fillRoundedRectangle (fontColourGroup.getBounds().toFloat(), 6.0f);
}

void EditModeComponent::refreshFromProcessor()
{
    const juce::ScopedLock lock (processor.stateLock);

    // Read with the settings under the same lock, so a restore on another thread is either
    // shown now or counted as not yet shown.
    restoresShown = processor.stateRestoreCount.load();

    suppressTextChange = true;
    lyricsEditor.setText (processor.rawLyricText, false);
    suppressTextChange = false;

    titleEditor.setText (processor.editableTitle, false);
    artistEditor.setText (processor.editableArtist, false);
    albumEditor.setText (processor.editableAlbum, false);

    fontCombo.showFamily (processor.fontFamily);
    sizeCombo.setText (FontSizeEntry::shownFor (processor.editFontSize), juce::dontSendNotification);

    applyFontSettings();
}

bool EditModeComponent::refreshIfRestored()
{
    const juce::ScopedLock lock (processor.stateLock);

    if (processor.stateRestoreCount.load() == restoresShown)
        return false;

    refreshFromProcessor();
    return true;
}

void EditModeComponent::applyFontSettings()
{
    const juce::ScopedLock lock (processor.stateLock);

    const juce::Font font (processor.fontFamily, FontSizeEntry::usableHeight (processor.editFontSize), juce::Font::plain);
    lyricsEditor.setColour (juce::TextEditor::textColourId, processor.fontColour);
    lyricsEditor.setFont (font);
    lyricsEditor.applyFontToAllText (font);
    lyricsEditor.setColour (juce::TextEditor::backgroundColourId, processor.textEditorBackgroundColour);

    repaint();
}

void EditModeComponent::storeLyricText (const juce::String& text)
{
    const juce::ScopedLock lock (processor.stateLock);
    processor.rawLyricText = text;
    processor.reparseLyrics();
}

void EditModeComponent::textEditorTextChanged (juce::TextEditor& editor)
{
    if (suppressTextChange || &editor != &lyricsEditor)
        return;

    if (pendingOwnEdits > 0)
    {
        --pendingOwnEdits;
        return;
    }

    const juce::ScopedLock lock (processor.stateLock);

    if (refreshIfRestored())
        return;

    storeLyricText (lyricsEditor.getText());

    suppressTextChange = true;
    titleEditor.setText (processor.editableTitle, false);
    artistEditor.setText (processor.editableArtist, false);
    albumEditor.setText (processor.editableAlbum, false);
    suppressTextChange = false;
}

void EditModeComponent::updateMetadataTagInBuffer (const juce::String& tag, const juce::String& value)
{
    const juce::ScopedLock lock (processor.stateLock);

    if (refreshIfRestored())
        return;

    const auto text = SongInfoTags::withTagLine (processor.rawLyricText, tag, value);

    suppressTextChange = true;
    replaceLyricEditorText (text);
    suppressTextChange = false;

    storeLyricText (text);

    // The field holds what the parser now reads, an emptied field included, which the parse
    // alone would leave at the old value.
    auto& field = tag == "ti" ? processor.editableTitle : tag == "ar" ? processor.editableArtist
                                                                      : processor.editableAlbum;
    field = value;
}

void EditModeComponent::replaceLyricEditorText (const juce::String& text)
{
    const auto change = TextChange::between (lyricsEditor.getText(), text);

    if (change.replaced.isEmpty() && change.replacement.isEmpty())
        return;

    const auto caret = change.caretAfter (lyricsEditor.getCaretPosition());
    lyricsEditor.setHighlightedRegion (change.replaced);
    lyricsEditor.insertTextAtCaret (change.replacement);
    lyricsEditor.setCaretPosition (caret);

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
    openColourPickers.erase (std::remove (openColourPickers.begin(), openColourPickers.end(), nullptr), openColourPickers.end());
    openColourPickers.emplace_back (&box);
}

void EditModeComponent::insertTimeButtonClicked()
{
    const auto time = processor.readTransport().usableTime();
    const auto stamp = time.has_value() ? LrcTimeStamp::forTime (*time) : std::nullopt;

    if (! stamp.has_value())
        return;

    const juce::ScopedLock lock (processor.stateLock);

    if (refreshIfRestored())
        return;

    const auto stamped = LineStamper::stamp (lyricsEditor.getText(), lyricsEditor.getCaretPosition(), *stamp,
                                             holdEditModeToggle.getToggleState());

    lyricsEditor.setText (stamped.text, false);
    storeLyricText (stamped.text);
    lyricsEditor.setCaretPosition (stamped.caret);
    lyricsEditor.grabKeyboardFocus();
}

void EditModeComponent::loadLrcButtonClicked()
{
    lrcFileActions.askToLoad();
}

void EditModeComponent::beginLoadLrcFileChooser()
{
    lrcFileActions.chooseFileToLoad();
}

void EditModeComponent::saveLrcButtonClicked()
{
    lrcFileActions.chooseFileToSave();
}
