#include "TamberlinAudioProcessor.h"

#include "StateXmlReader.h"
#include "lyrics/LyricParser.h"

#include "ui/TamberlinAudioProcessorEditor.h"
#include <cstring>
#include <tuple>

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

    return StateXmlReader::read (decoded);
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

void readText (const StateXmlReader::Element& state, const juce::Identifier& name, juce::String& text)
{
    const auto* value = findAttribute (state, name);
    text = value != nullptr ? *value : juce::String();
}

void readColour (const StateXmlReader::Element& state, const juce::Identifier& name, juce::Colour& colour)
{
    if (const auto* value = findAttribute (state, name))
        colour = juce::Colour::fromString (*value);
}
} // namespace

TamberlinAudioProcessor::TamberlinAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      hostTransport (wrapperType == wrapperType_LV2 ? HostTransport::Reporting::onChange : HostTransport::Reporting::everyBlock)
{
}

TamberlinAudioProcessor::~TamberlinAudioProcessor() = default;

const juce::String TamberlinAudioProcessor::getName() const
{
    return "Tamberlin";
}

void TamberlinAudioProcessor::prepareToPlay (double, int) {}

void TamberlinAudioProcessor::releaseResources() {}

void TamberlinAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    hostTransport.publish (getPlayHead(), buffer.getNumSamples(), getSampleRate());

    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = getTotalNumOutputChannels();

    for (auto channel = numInputs; channel < numOutputs; ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

double TamberlinAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool TamberlinAudioProcessor::acceptsMidi() const { return false; }
bool TamberlinAudioProcessor::producesMidi() const { return false; }
bool TamberlinAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* TamberlinAudioProcessor::createEditor()
{
    return new TamberlinAudioProcessorEditor (*this);
}

bool TamberlinAudioProcessor::hasEditor() const { return true; }

int TamberlinAudioProcessor::getNumPrograms() { return 1; }
int TamberlinAudioProcessor::getCurrentProgram() { return 0; }
void TamberlinAudioProcessor::setCurrentProgram (int) {}
const juce::String TamberlinAudioProcessor::getProgramName (int) { return {}; }
void TamberlinAudioProcessor::changeProgramName (int, const juce::String&) {}

void TamberlinAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree state (stateType);

    {
        const juce::ScopedLock lock (stateLock);
        state.setProperty (attribute::rawLyricText, rawLyricText, nullptr);
        state.setProperty (attribute::editableTitle, editableTitle, nullptr);
        state.setProperty (attribute::editableArtist, editableArtist, nullptr);
        state.setProperty (attribute::editableAlbum, editableAlbum, nullptr);
        state.setProperty (attribute::fontFamily, fontFamily, nullptr);
        state.setProperty (attribute::fontColour, fontColour.toString(), nullptr);
        // JUCE's double-to-text conversion casts the value to int on the way, which is undefined
        // for the NaN a restored state may hold; "nan" is what it reads back as NaN.
        state.setProperty (attribute::editFontSize, std::isnan (editFontSize) ? juce::var ("nan") : juce::var ((double) editFontSize), nullptr);
        state.setProperty (attribute::textEditorBackgroundColour, textEditorBackgroundColour.toString(), nullptr);
        state.setProperty (attribute::displayBackgroundColour, displayBackgroundColour.toString(), nullptr);
    }

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void TamberlinAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto state = readStateBlock (data, sizeInBytes);

    if (! state.has_value())
        return;

    const juce::ScopedLock lock (stateLock);

    // The size is compared by its bits, so that a restored NaN equals the NaN it replaces.
    const auto settings = [this] {
        return std::make_tuple (rawLyricText, editableTitle, editableArtist, editableAlbum, fontFamily, fontColour,
                                bitsOf (editFontSize), textEditorBackgroundColour, displayBackgroundColour);
    };
    const auto before = settings();

    readText (*state, attribute::rawLyricText, rawLyricText);
    readText (*state, attribute::editableTitle, editableTitle);
    readText (*state, attribute::editableArtist, editableArtist);
    readText (*state, attribute::editableAlbum, editableAlbum);

    if (const auto* family = findAttribute (*state, attribute::fontFamily))
        fontFamily = *family;

    readColour (*state, attribute::fontColour, fontColour);

    if (const auto* size = findAttribute (*state, attribute::editFontSize))
        editFontSize = toFloat (leadingNumber (*size));

    readColour (*state, attribute::textEditorBackgroundColour, textEditorBackgroundColour);
    readColour (*state, attribute::displayBackgroundColour, displayBackgroundColour);

    reparseLyrics();

    if (settings() != before)
        ++stateRestoreCount;
}

bool TamberlinAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

void TamberlinAudioProcessor::reparseLyrics()
{
    const juce::ScopedLock lock (stateLock);

    parsedLyrics = LyricParser::parse (rawLyricText);

    if (parsedLyrics.title.isNotEmpty())
        editableTitle = parsedLyrics.title;

    if (parsedLyrics.artist.isNotEmpty())
        editableArtist = parsedLyrics.artist;

    if (parsedLyrics.album.isNotEmpty())
        editableAlbum = parsedLyrics.album;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TamberlinAudioProcessor();
}
