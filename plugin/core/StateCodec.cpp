#include "StateCodec.h"

#include "StateXmlReader.h"
#include "Surrogates.h"

#include <cstring>

namespace
{
const juce::Identifier stateType { "TamberlinState" };

namespace attribute
{
const juce::Identifier rawLyricText { "rawLyricText" };
const juce::Identifier editableTitle { "editableTitle" };
const juce::Identifier editableArtist { "editableArtist" };
const juce::Identifier editableAlbum { "editableAlbum" };
const juce::Identifier fontFamily { "fontFamily" };
const juce::Identifier fontColour { "fontColour" };
const juce::Identifier editFontSize { "editFontSize" };
const juce::Identifier textEditorBackgroundColour { "textEditorBackgroundColour" };
const juce::Identifier displayBackgroundColour { "displayBackgroundColour" };
const juce::Identifier snapToVoice { "snapToVoice" };
const juce::Identifier showLinesEarly { "showLinesEarly" };
} // namespace attribute

/** The attributes of a saved state block's root element, or nothing when the block cannot be
    read. The root's name and child elements do not matter. */
std::optional<StateXmlReader::Element> readStateBlock (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356;

    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0)
        return {};

    const auto* text = static_cast<const char*> (data) + 8;
    const auto numBytes = juce::jmin (length, sizeInBytes - 8);

    // JUCE steps through a string by the lengths its lead bytes claim, so a string made from
    // invalid UTF-8 can be walked past its end. Our writer never produces such bytes.
    if (! juce::CharPointer_UTF8::isValidString (text, numBytes))
        return {};

    // Overlong sequences pass that check and are kept as they are, but parts of JUCE size their
    // buffers by the characters and then copy the bytes. Our writer never produces them either.
    const auto decoded = juce::String::fromUTF8 (text, numBytes);

    if (decoded.getNumBytesAsUTF8() != std::strlen (decoded.toRawUTF8()))
        return {};

    auto element = StateXmlReader::read (decoded);

    // Surrogates, encoded or as references, would keep a line from being drawn: a pair becomes
    // the character it stands for, one alone the replacement character, and nothing else is lost.
    if (element.has_value())
        for (auto& attribute : element->attributes)
            attribute.second = Surrogates::resolved (attribute.second);

    return element;
}

const juce::String* findAttribute (const StateXmlReader::Element& element, const juce::Identifier& name)
{
    for (const auto& attribute : element.attributes)
        if (attribute.first == name.toString())
            return &attribute.second;

    return nullptr;
}

/** Narrows like the hardware does, but defined for every value: sizes beyond the float range
    become infinite rather than undefined. */
float toFloat (double value) noexcept
{
    if (std::abs (value) > (double) std::numeric_limits<float>::max())
        return std::copysign (std::numeric_limits<float>::infinity(), (float) (value > 0 ? 1 : -1));

    return (float) value;
}

/** The leading number of a text, read as JUCE reads it. JUCE gathers an exponent's digits in an
    int, which overflows on a long run of them; past six significant digits an exponent only
    gives infinity or zero, so such a run is cut to 999999 before JUCE reads the text. */
double leadingNumber (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();

    if (*p == '-' || *p == '+')
        ++p;

    while (p.isDigit() || *p == '.')
        ++p;

    if (*p != 'e' && *p != 'E')
        return text.getDoubleValue();

    ++p;

    if (*p == '-' || *p == '+')
        ++p;

    const auto digitsStart = p;

    while (*p == '0')
        ++p;

    auto end = p;
    int significantDigits = 0;

    while (end.isDigit())
    {
        ++end;
        ++significantDigits;
    }

    if (significantDigits <= 6)
        return text.getDoubleValue();

    const auto start = text.getCharPointer();
    return (juce::String (start, digitsStart) + "999999" + juce::String (end)).getDoubleValue();
}

juce::uint32 bitsOf (float value) noexcept
{
    juce::uint32 bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

juce::String textOf (const StateXmlReader::Element& state, const juce::Identifier& name)
{
    const auto* value = findAttribute (state, name);
    return value != nullptr ? *value : juce::String();
}

std::optional<juce::Colour> colourOf (const StateXmlReader::Element& state, const juce::Identifier& name)
{
    if (const auto* value = findAttribute (state, name))
        return juce::Colour::fromString (*value);

    return {};
}
} // namespace

bool StateCodec::Settings::operator== (const Settings& other) const noexcept
{
    return rawLyricText == other.rawLyricText && editableTitle == other.editableTitle && editableArtist == other.editableArtist
           && editableAlbum == other.editableAlbum && fontFamily == other.fontFamily && fontColour == other.fontColour
           && bitsOf (editFontSize) == bitsOf (other.editFontSize) && textEditorBackgroundColour == other.textEditorBackgroundColour
           && displayBackgroundColour == other.displayBackgroundColour && snapToVoice == other.snapToVoice
           && showLinesEarly == other.showLinesEarly;
}

StateCodec::Settings StateCodec::Restored::over (const Settings& current) const
{
    return { rawLyricText,
             editableTitle,
             editableArtist,
             editableAlbum,
             fontFamily.value_or (current.fontFamily),
             fontColour.value_or (current.fontColour),
             editFontSize.value_or (current.editFontSize),
             textEditorBackgroundColour.value_or (current.textEditorBackgroundColour),
             displayBackgroundColour.value_or (current.displayBackgroundColour),
             snapToVoice,
             showLinesEarly };
}

void StateCodec::write (const Settings& settings, juce::MemoryBlock& block)
{
    juce::ValueTree state (stateType);
    state.setProperty (attribute::rawLyricText, settings.rawLyricText, nullptr);
    state.setProperty (attribute::editableTitle, settings.editableTitle, nullptr);
    state.setProperty (attribute::editableArtist, settings.editableArtist, nullptr);
    state.setProperty (attribute::editableAlbum, settings.editableAlbum, nullptr);
    state.setProperty (attribute::fontFamily, settings.fontFamily, nullptr);
    state.setProperty (attribute::fontColour, settings.fontColour.toString(), nullptr);
    // JUCE's double-to-text conversion casts the value to int on the way, which is undefined for
    // the NaN a restored state may hold; "nan" is what it reads back as NaN.
    const auto size = settings.editFontSize;
    state.setProperty (attribute::editFontSize, std::isnan (size) ? juce::var ("nan") : juce::var ((double) size), nullptr);
    state.setProperty (attribute::textEditorBackgroundColour, settings.textEditorBackgroundColour.toString(), nullptr);
    state.setProperty (attribute::displayBackgroundColour, settings.displayBackgroundColour.toString(), nullptr);

    if (! settings.snapToVoice)
        state.setProperty (attribute::snapToVoice, 0, nullptr);

    if (settings.showLinesEarly > 0.0)
        state.setProperty (attribute::showLinesEarly, settings.showLinesEarly, nullptr);

    if (auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
}

std::optional<StateCodec::Restored> StateCodec::read (const void* data, int sizeInBytes)
{
    const auto state = readStateBlock (data, sizeInBytes);

    if (! state.has_value())
        return {};

    Restored restored;
    restored.rawLyricText = textOf (*state, attribute::rawLyricText);
    restored.editableTitle = textOf (*state, attribute::editableTitle);
    restored.editableArtist = textOf (*state, attribute::editableArtist);
    restored.editableAlbum = textOf (*state, attribute::editableAlbum);

    if (const auto* family = findAttribute (*state, attribute::fontFamily))
        restored.fontFamily = *family;

    restored.fontColour = colourOf (*state, attribute::fontColour);

    if (const auto* size = findAttribute (*state, attribute::editFontSize))
        restored.editFontSize = toFloat (leadingNumber (*size));

    restored.textEditorBackgroundColour = colourOf (*state, attribute::textEditorBackgroundColour);
    restored.displayBackgroundColour = colourOf (*state, attribute::displayBackgroundColour);

    if (const auto* snap = findAttribute (*state, attribute::snapToVoice))
        restored.snapToVoice = ! (snap->trim() == "0" || snap->trim().equalsIgnoreCase ("false"));

    // A lead from elsewhere is kept within what the menu offers.
    if (const auto* lead = findAttribute (*state, attribute::showLinesEarly))
        if (const auto seconds = leadingNumber (*lead); std::isfinite (seconds))
            restored.showLinesEarly = juce::jlimit (0.0, latestLead, seconds);

    return restored;
}
