#include "EditModeComponent.h"

#include "TamberlinTheme.h"

namespace
{
const int presetFontSizes[] = { 8, 10, 12, 16, 20, 24, 32, 48, 64 };

/** Lays controls out from the left of a row: a positive width takes a control, a gap is skipped. */
struct Row
{
    juce::Rectangle<int> area;

    Row& place (juce::Component& component, int width)
    {
        component.setBounds (area.removeFromLeft (width));
        return *this;
    }

    Row& gap (int width)
    {
        area.removeFromLeft (width);
        return *this;
    }
};
/** The size as a whole number, truncated towards zero. A restored state may hold any float, so
    values that no int can hold are kept from the undefined conversion. */
juce::String sizeText (float size)
{
    if (std::isnan (size))
        return "0";

    const auto limited = juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), (double) size);
    return juce::String ((int) limited);
}
} // namespace

EditModeComponent::EditModeComponent (TamberlinAudioProcessor& p)
    : processor (p)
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
    fontCombo.onChange = [this] {};
    addAndMakeVisible (fontCombo);

    sizeCombo.setEditableText (true);
    sizeCombo.setJustificationType (juce::Justification::centred);

    for (const auto size : presetFontSizes)
        sizeCombo.addItem (juce::String (size), size);

    sizeCombo.onChange = [this] {};
    addAndMakeVisible (sizeCombo);

    fontColourButton.onClick = [this] {};
    addAndMakeVisible (fontColourButton);
    textBackgroundButton.onClick = [this] {};
    addAndMakeVisible (textBackgroundButton);
    displayBackgroundButton.onClick = [this] {};
    addAndMakeVisible (displayBackgroundButton);

    insertTimeButton.onClick = [this] { insertTimeButtonClicked(); };
    addAndMakeVisible (insertTimeButton);
    addAndMakeVisible (holdEditModeToggle);

    loadLrcButton.onClick = [this] { loadLrcButtonClicked(); };
    addAndMakeVisible (loadLrcButton);
    saveLrcButton.onClick = [this] { saveLrcButtonClicked(); };
    addAndMakeVisible (saveLrcButton);

    refreshFromProcessor();
}

EditModeComponent::~EditModeComponent()
{
    lyricsEditor.removeListener (this);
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
    Row { songRow }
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
    Row { inner.removeFromTop (32) }
        .place (fontLabel, 35)
        .place (fontCombo, 160)
        .gap (14)
        .place (sizeLabel, 35)
        .place (sizeCombo, 70)
        .gap (14)
        .place (fontColourLabel, 75)
        .place (fontColourButton, 70);
    inner.removeFromTop (6);
    Row { inner }
        .place (textBackgroundLabel, 100)
        .place (textBackgroundButton, 70)
        .gap (14)
        .place (displayBackgroundLabel, 110)
        .place (displayBackgroundButton, 70);

    area.removeFromTop (10);

    Row { area.removeFromTop (28) }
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
    using namespace TamberlinTheme;

    g.fillAll (mainBackground);

    const auto h = headerArea.toFloat();
    g.setGradientFill (juce::ColourGradient (panelBackground.brighter (0.08f), h.getX(), h.getY(),
                                             panelBackground.darker (0.25f), h.getX(), h.getBottom(), false));
    g.fillRoundedRectangle (h, 6.0f);

    g.setColour (accent);
    g.fillRoundedRectangle (h.getX(), h.getY(), 6.0f, h.getHeight(), 3.0f);

    g.setColour (accent.withAlpha ((juce::uint8) 0x66));
    g.fillRect (h.getX(), h.getBottom() - 2.0f, h.getWidth(), 2.0f);

    const auto sansSerif = juce::Font::getDefaultSansSerifFontName();
    juce::AttributedString title;
    title.setJustification (juce::Justification::centredLeft);
    title.append ("Tamberlin", juce::Font (sansSerif, 18.0f, juce::Font::bold), accent);
    title.append ("  -  ", juce::Font (sansSerif, 18.0f, juce::Font::plain), panelBorder);
    title.append ("Ver " + juce::String (JucePlugin_VersionString), juce::Font (sansSerif, 12.0f, juce::Font::plain), chromeText);
    title.append (" Free", juce::Font (sansSerif, 12.0f, juce::Font::bold), accent);
    title.append ("  -  Lyrics Prompter", juce::Font (sansSerif, 12.0f, juce::Font::plain), panelBorder);

    const auto textArea = h.withTrimmedLeft (20.0f);
    title.draw (g, textArea.withWidth (juce::jmax (0.0f, textArea.getWidth() - 10.0f)));

    g.setColour (panelBackground);
    g.fillRoundedRectangle (songInfoGroup.getBounds().toFloat(), 6.0f);
    g.fillRoundedRectangle (fontColourGroup.getBounds().toFloat(), 6.0f);
}

void EditModeComponent::refreshFromProcessor()
{
    const juce::ScopedLock lock (processor.stateLock);

    suppressTextChange = true;
    lyricsEditor.setText (processor.rawLyricText, false);
    suppressTextChange = false;

    titleEditor.setText (processor.editableTitle, false);
    artistEditor.setText (processor.editableArtist, false);
    albumEditor.setText (processor.editableAlbum, false);

    fontCombo.clear (juce::dontSendNotification);

    auto names = juce::Font::findAllTypefaceNames();

    if (! names.contains (processor.fontFamily))
        names.add (processor.fontFamily);

    names.sort (true);

    for (int i = 0; i < names.size(); ++i)
        fontCombo.addItem (names[i], i + 1);

    fontCombo.setText (processor.fontFamily, juce::dontSendNotification);
    sizeCombo.setText (sizeText (processor.editFontSize), juce::dontSendNotification);

    applyFontSettings();
}

void EditModeComponent::applyFontSettings()
{
    const juce::ScopedLock lock (processor.stateLock);

    const juce::Font font (processor.fontFamily, processor.editFontSize, juce::Font::plain);
    lyricsEditor.setColour (juce::TextEditor::textColourId, processor.fontColour);
    lyricsEditor.setFont (font);
    lyricsEditor.applyFontToAllText (font);
    lyricsEditor.setColour (juce::TextEditor::backgroundColourId, processor.textEditorBackgroundColour);

    repaint();
}

void EditModeComponent::textEditorTextChanged (juce::TextEditor&) {}

void EditModeComponent::updateMetadataTagInBuffer (const juce::String&, const juce::String&) {}

void EditModeComponent::showColourPicker (juce::Colour, juce::Button&, std::function<void (juce::Colour)>) {}

void EditModeComponent::insertTimeButtonClicked() {}

void EditModeComponent::loadLrcButtonClicked() {}

void EditModeComponent::beginLoadLrcFileChooser() {}

void EditModeComponent::saveLrcButtonClicked() {}
