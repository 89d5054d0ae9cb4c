/*
 * Decodes the file's bytes in each encoding on offer while the window is built, so that changing
 * the choice only swaps a ready-made preview. The encodings, previews and readable flags run in
 * parallel: one index, that of the combo box, serves them all. The full text is decoded again from
 * the kept bytes once the singer answers "Load".
 */
#include "EncodingQuestion.h"

#include "EncodingNames.h"
#include "LegacyEncoding.h"

namespace
{
// Both the most lines previewOf returns and the measure of the preview box's height: 6 lines give
// 6 * 20 + 10 = 130 pixels.
constexpr int previewLines = 6;
} // namespace

EncodingQuestion::EncodingQuestion (const LrcFile::Reading& reading, juce::Component& over)
    : juce::AlertWindow ("Read LRC File",
                         "This file is not in Unicode. Tamberlin reads it as " + EncodingNames::describe (reading.encoding)
                             + ", and its lines read as below. If they do not look right, choose the encoding it was written in.",
                         juce::MessageBoxIconType::QuestionIcon, &over),
      bytes (reading.bytes)
{
    // The guess first, then the others a singer may choose from.
    encodings.add (reading.encoding);

    // The guess is skipped here so that it is not listed twice. A guess of KOI8-R leaves 16 items;
    // one outside the choices, such as IBM866, makes 17.
    for (const auto& encoding : EncodingNames::choices())
        if (! encoding.equalsIgnoreCase (reading.encoding))
            encodings.add (encoding);

    juce::StringArray items;

    for (const auto& encoding : encodings)
    {
        const auto decoded = encoding == reading.encoding ? reading.text : LegacyEncoding::decodeAs (encoding, bytes.getData(), bytes.getSize());
        // An encoding that fails still gets an empty preview, or the later indexes would no longer
        // match the combo box.
        previews.add (decoded.has_value() ? previewOf (*decoded) : juce::String());
        readable.push_back (decoded.has_value());
        items.add (EncodingNames::describe (encoding) + (decoded.has_value() ? "" : ": not this file's"));
    }

    addComboBox ("encoding", items, "Encoding");
    choice = getComboBoxComponent ("encoding");

    // Item IDs start at 1, as a combo box keeps 0 for "nothing selected"; hence ID i + 1 for index
    // i.
    for (int i = 0; i < encodings.size(); ++i)
        choice->setItemEnabled (i + 1, readable[(size_t) i]);

    // Return answers the question, whatever was clicked last.
    choice->setWantsKeyboardFocus (false);
    choice->onChange = [this] { showChoice(); };

    preview.setMultiLine (true, false);
    preview.setReadOnly (true);
    preview.setScrollbarsShown (true);
    preview.setCaretVisible (false);
    preview.setWantsKeyboardFocus (false);
    preview.setSize (480, previewLines * 20 + 10);
    addCustomComponent (&preview);

    addButton ("Load", 1, juce::KeyPress (juce::KeyPress::returnKey));
    addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    choice->setSelectedItemIndex (0, juce::dontSendNotification);
    // Called by hand, as the selection above was made without a notification and so did not reach
    // onChange.
    showChoice();
}

void EncodingQuestion::ask (const LrcFile::Reading& reading, juce::Component& over, std::function<void (LrcFile::Reading)> onLoad)
{
    juce::Component::SafePointer<EncodingQuestion> question (new EncodingQuestion (reading, over));

    // Returns at once; the callback runs when a button ends the modal state, and the final true
    // has JUCE delete the window afterwards. By then the caller's reading may be gone, so the
    // window's own copy of the bytes is used.
    question->enterModalState (true, juce::ModalCallbackFunction::create ([question, onLoad = std::move (onLoad)] (int result) {
                                   // Called before the question is deleted.
                                   if (result != 1 || question == nullptr || onLoad == nullptr)
                                       return;

                                   onLoad (LrcFile::readAs (question->bytes, question->getChosenEncoding()));
                               }),
                               true);
}

juce::String EncodingQuestion::getChosenEncoding() const
{
    // The index is -1 when nothing is selected; the guess at 0 then stands in.
    return encodings[juce::jmax (0, choice->getSelectedItemIndex())];
}

void EncodingQuestion::showChoice()
{
    preview.setText (previews[juce::jmax (0, choice->getSelectedItemIndex())], false);
}

juce::String EncodingQuestion::previewOf (const juce::String& text)
{
    juce::StringArray beyondAscii, first;

    // Gathers both kinds of line in one pass. Ten ASCII lines and two accented ones give just the
    // two accented lines; the ASCII lines are not used to fill up.
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        const auto trimmed = line.trim();

        if (trimmed.isEmpty())
            continue;

        if (first.size() < previewLines)
            first.add (trimmed);

        const auto asciiOnly = [&trimmed] {
            for (auto p = trimmed.getCharPointer(); ! p.isEmpty();)
                if (p.getAndAdvance() >= 0x80)
                    return false;

            return true;
        };

        if (beyondAscii.size() < previewLines && ! asciiOnly())
            beyondAscii.add (trimmed);

        // Only a full set of telling lines ends the search early; a text with fewer is read to its
        // end.
        if (beyondAscii.size() == previewLines)
            break;
    }

    return (beyondAscii.isEmpty() ? first : beyondAscii).joinIntoString ("\n");
}
