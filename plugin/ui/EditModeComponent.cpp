#include "EditModeComponent.h"

#include "LrcFile.h"
#include "TamberlinTheme.h"

#include <juce_gui_extra/juce_gui_extra.h>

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

/** The font height the lyric editor can use for a stored size. A restored state may hold a NaN,
    which JUCE's font would take as it is and then draw no text; the stored value stays as it is. */
float usableFontHeight (float size)
{
    return std::isnan (size) ? TamberlinAudioProcessor::defaultEditFontSize : size;
}

/** The size as a whole number, truncated towards zero. A restored state may hold any float, so
    values that no int can hold are kept from the undefined conversion. */
juce::String sizeText (float storedSize)
{
    const auto size = usableFontHeight (storedSize);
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
    fontCombo.onChange = [this] {
        {
            const juce::ScopedLock lock (processor.stateLock);
            processor.fontFamily = fontCombo.getText();
        }

        applyFontSettings();
    };
    addAndMakeVisible (fontCombo);

    sizeCombo.setEditableText (true);
    sizeCombo.setJustificationType (juce::Justification::centred);

    for (const auto size : presetFontSizes)
        sizeCombo.addItem (juce::String (size), size);

    sizeCombo.onChange = [this] {
        if (const auto size = fontSizeFromText (sizeCombo.getText()))
        {
            {
                const juce::ScopedLock lock (processor.stateLock);
                processor.editFontSize = (float) *size;
            }

            applyFontSettings();
        }
    };
    addAndMakeVisible (sizeCombo);

    fontColourButton.onClick = [this] {
        showColourPicker (lockedRead (processor.fontColour), fontColourButton, [this] (juce::Colour colour) {
            {
                const juce::ScopedLock lock (processor.stateLock);
                processor.fontColour = colour;
            }

            applyFontSettings();
        });
    };
    addAndMakeVisible (fontColourButton);

    textBackgroundButton.onClick = [this] {
        showColourPicker (lockedRead (processor.textEditorBackgroundColour), textBackgroundButton, [this] (juce::Colour colour) {
            {
                const juce::ScopedLock lock (processor.stateLock);
                processor.textEditorBackgroundColour = colour;
            }

            applyFontSettings();
        });
    };
    addAndMakeVisible (textBackgroundButton);

    displayBackgroundButton.onClick = [this] {
        showColourPicker (lockedRead (processor.displayBackgroundColour), displayBackgroundButton, [this] (juce::Colour colour) {
            const juce::ScopedLock lock (processor.stateLock);
            processor.displayBackgroundColour = colour;
        });
    };
    addAndMakeVisible (displayBackgroundButton);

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

    const juce::Font font (processor.fontFamily, usableFontHeight (processor.editFontSize), juce::Font::plain);
    lyricsEditor.setColour (juce::TextEditor::textColourId, processor.fontColour);
    lyricsEditor.setFont (font);
    lyricsEditor.applyFontToAllText (font);
    lyricsEditor.setColour (juce::TextEditor::backgroundColourId, processor.textEditorBackgroundColour);

    repaint();
}

juce::Colour EditModeComponent::lockedRead (const juce::Colour& setting) const
{
    const juce::ScopedLock lock (processor.stateLock);
    return setting;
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
    storeLyricText (lyricsEditor.getText());

    suppressTextChange = true;
    titleEditor.setText (processor.editableTitle, false);
    artistEditor.setText (processor.editableArtist, false);
    albumEditor.setText (processor.editableAlbum, false);
    suppressTextChange = false;
}

std::optional<int> EditModeComponent::fontSizeFromText (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const auto negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    // Saturates rather than wraps, so a long run of digits is a large size, not a random one.
    juce::int64 value = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
        value = juce::jmin ((juce::int64) std::numeric_limits<int>::max(), value * 10 + (*p - '0'));

    if (negative || value <= 0)
        return {};

    return juce::jlimit (6, 200, (int) value);
}

juce::String EditModeComponent::withTagLine (const juce::String& text, const juce::String& tag, const juce::String& value)
{
    juce::StringArray lines;
    lines.addLines (text);

    const auto prefix = "[" + tag + ":";
    const auto newLine = prefix + value + "]";
    bool replaced = false;

    for (auto& line : lines)
    {
        if (line.trim().startsWithIgnoreCase (prefix))
        {
            line = newLine;
            replaced = true;
            break;
        }
    }

    if (! replaced)
        lines.insert (0, newLine);

    return lines.joinIntoString ("\n");
}

void EditModeComponent::updateMetadataTagInBuffer (const juce::String& tag, const juce::String& value)
{
    const juce::ScopedLock lock (processor.stateLock);
    const auto text = withTagLine (processor.rawLyricText, tag, value);

    suppressTextChange = true;
    replaceLyricEditorText (text);
    suppressTextChange = false;

    storeLyricText (text);
}

void EditModeComponent::replaceLyricEditorText (const juce::String& text)
{
    // Replacing the whole text makes JUCE's editor lay out every line again, which takes longer
    // than a keystroke may on a long song; so only the part that differs is replaced.
    const auto current = lyricsEditor.getText();

    if (current == text)
        return;

    auto a = current.getCharPointer(), b = text.getCharPointer();
    int prefix = 0;

    while (! a.isEmpty() && *a == *b)
    {
        ++a;
        ++b;
        ++prefix;
    }

    const auto currentLength = current.length(), newLength = text.length();
    auto endA = current.getCharPointer().findTerminatingNull(), endB = text.getCharPointer().findTerminatingNull();
    int suffix = 0;

    while (suffix < currentLength - prefix && suffix < newLength - prefix && *(endA - 1) == *(endB - 1))
    {
        --endA;
        --endB;
        ++suffix;
    }

    auto caret = lyricsEditor.getCaretPosition();

    if (caret >= currentLength - suffix)
        caret += newLength - currentLength;
    else if (caret > prefix)
        caret = newLength - suffix;

    lyricsEditor.setHighlightedRegion ({ prefix, currentLength - suffix });
    lyricsEditor.insertTextAtCaret (text.substring (prefix, newLength - suffix));
    lyricsEditor.setCaretPosition (caret);

    // The editor reports this edit later, like one of the user's; that report is skipped.
    ++pendingOwnEdits;
}

namespace
{
/** A colour selector that reports every colour the user picks. */
class ColourPickerContent : public juce::Component,
                            private juce::ChangeListener
{
public:
    ColourPickerContent (juce::Colour initialColour, std::function<void (juce::Colour)> callback)
        : onColourChanged (std::move (callback))
    {
        selector.setCurrentColour (initialColour);
        selector.addChangeListener (this);
        addAndMakeVisible (selector);
        setSize (300, 400);
    }

    ~ColourPickerContent() override
    {
        selector.removeChangeListener (this);
    }

    void resized() override
    {
        selector.setBounds (0, 0, getWidth(), getHeight());
    }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        if (onColourChanged)
            onColourChanged (selector.getCurrentColour());
    }

    juce::ColourSelector selector { juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders | juce::ColourSelector::showColourspace };
    std::function<void (juce::Colour)> onColourChanged;
};
} // namespace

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

    auto content = std::make_unique<ColourPickerContent> (initialColour, std::move (deliver));
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), anchor.getScreenBounds(), nullptr);

    openColourPickers.erase (std::remove (openColourPickers.begin(), openColourPickers.end(), nullptr), openColourPickers.end());
    openColourPickers.emplace_back (&box);
}

std::optional<juce::String> EditModeComponent::stampFor (double seconds)
{
    // Hundredths are counted in an int; past about 248 days they would wrap to a wrong stamp.
    if (! (seconds * 100.0 < (double) std::numeric_limits<int>::max()))
        return {};

    const auto total = juce::roundToInt (seconds * 100.0);
    return juce::String::formatted ("[%02d:%02d.%02d]", total / 6000, (total / 100) % 60, total % 100);
}

juce::String EditModeComponent::stampLine (const juce::String& text, int caret, const juce::String& stamp, bool openNewLine, int& newCaret)
{
    caret = juce::jlimit (0, text.length(), caret);

    int start = caret;
    while (start > 0 && text[start - 1] != '\n')
        --start;

    int end = caret;
    while (end < text.length() && text[end] != '\n')
        ++end;

    auto line = text.substring (start, end);

    auto isDigit = [&line] (int i) { return line[i] >= '0' && line[i] <= '9'; };
    const auto hasStamp = line.length() >= 10 && line[0] == '[' && line[3] == ':' && line[6] == '.' && line[9] == ']'
                          && isDigit (1) && isDigit (2) && isDigit (4) && isDigit (5) && isDigit (7) && isDigit (8);

    auto newLine = stamp + (hasStamp ? line.substring (10) : line);
    auto advance = stamp.length();

    if (openNewLine)
    {
        newLine += "\n";
        advance = newLine.length();
    }

    newCaret = start + advance;
    return text.substring (0, start) + newLine + text.substring (end);
}

void EditModeComponent::insertTimeButtonClicked()
{
    const auto time = processor.readTransport().usableTime();

    if (! time.has_value())
        return;

    const auto stamp = stampFor (*time);

    if (! stamp.has_value())
        return;

    int newCaret = 0;
    const auto text = stampLine (lyricsEditor.getText(), lyricsEditor.getCaretPosition(), *stamp,
                                 holdEditModeToggle.getToggleState(), newCaret);

    lyricsEditor.setText (text, false);
    storeLyricText (text);
    lyricsEditor.setCaretPosition (newCaret);
    lyricsEditor.grabKeyboardFocus();
}

namespace
{
void showFileWarning (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle (title)
                                      .withMessage (message)
                                      .withButton ("OK")
                                      .withAssociatedComponent (nullptr),
                                  nullptr);
}
} // namespace

void EditModeComponent::loadLrcButtonClicked()
{
    juce::Component::SafePointer<EditModeComponent> panel (this);

    // With two buttons, JUCE returns 1 for the first ("Load") and 0 for the last ("Cancel"), as
    // it does for a dismissed dialog.
    constexpr int loadResult = 1;

    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle ("Load LRC File")
                                      .withMessage ("Loading a file will replace the current lyric text and metadata. This cannot be undone. Continue?")
                                      .withButton ("Load")
                                      .withButton ("Cancel")
                                      .withAssociatedComponent (nullptr),
                                  [panel] (int result) {
                                      if (result != loadResult)
                                          return;

                                      juce::Timer::callAfterDelay (150, [panel] {
                                          if (panel != nullptr)
                                              panel->beginLoadLrcFileChooser();
                                      });
                                  });
}

void EditModeComponent::beginLoadLrcFileChooser()
{
    auto chooser = std::make_shared<juce::FileChooser> ("Load LRC File", juce::File(), "*.lrc", useNativeFileChoosers);
    juce::Component::SafePointer<EditModeComponent> panel (this);

    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [chooser, panel] (const juce::FileChooser& fileChooser) {
                              const auto file = fileChooser.getResult();

                              if (panel != nullptr && file != juce::File())
                                  panel->loadLrcFile (file);
                          });
}

void EditModeComponent::loadLrcFile (const juce::File& file)
{
    const auto text = LrcFile::read (file);

    if (! text.has_value())
    {
        showFileWarning ("Load LRC File", "Couldn't open \"" + file.getFullPathName() + "\" for reading.");
        return;
    }

    storeLyricText (*text);
    refreshFromProcessor();
}

void EditModeComponent::saveLrcButtonClicked()
{
    auto chooser = std::make_shared<juce::FileChooser> ("Save LRC File", juce::File(), "*.lrc", useNativeFileChoosers);
    juce::Component::SafePointer<EditModeComponent> panel (this);

    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting,
                          [chooser, panel] (const juce::FileChooser& fileChooser) {
                              const auto file = fileChooser.getResult();

                              if (panel != nullptr && file != juce::File())
                                  panel->saveLrcFile (file);
                          });
}

void EditModeComponent::saveLrcFile (juce::File file)
{
    file = LrcFile::withLrcExtension (file);
    juce::String text;

    {
        const juce::ScopedLock lock (processor.stateLock);
        text = processor.rawLyricText;
    }

    if (! LrcFile::write (file, text))
        showFileWarning ("Save LRC File", "Couldn't write to \"" + file.getFullPathName() + "\".");
}
