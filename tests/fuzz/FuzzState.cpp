// Arbitrary bytes as a saved state. Whatever a block does to an instance, saving that instance
// and restoring the result elsewhere must reproduce it exactly; and a block the plug-in reads is
// read as its XML says, each setting as JUCE's own XML parser, reading it apart, finds it.

#include "FuzzEntryPoints.h"
#include "FuzzMessages.h"
#include "FuzzSupport.h"
#include "LyricParser.h"
#include "Surrogates.h"
#include "TamberlinAudioProcessor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>

using tamberlin::fuzz::require;

namespace
{
/** The element of a block's XML as JUCE's parser reads it; nothing when it reads none, or when
    the text holds comments, CDATA, declarations or processing instructions, on some of which
    JUCE 7.0.5's parser never returns (the plug-in reads states with a reader of its own), or
    character references longer than JUCE reads. */
std::unique_ptr<juce::XmlElement> parsedApart (const uint8_t* data, size_t size)
{
    // The declaration a block starts with is read apart from the element, and safely.
    const auto* const end = data + size;
    const auto* body = data + std::min<size_t> (size, 8);
    const char declaration[] = "<?xml", declarationEnd[] = "?>";

    if (std::equal (declaration, declaration + 5, body, body + std::min<ptrdiff_t> (5, end - body)))
    {
        const auto* const closed = std::search (body, end, declarationEnd, declarationEnd + 2);
        body = closed == end ? end : closed + 2;
    }

    const auto holds = [body, end] (const char* markup) {
        return std::search (body, end, markup, markup + 2) != end;
    };

    if (holds ("<!") || holds ("<?"))
        return {};

    // JUCE refuses a character reference longer than 12 decimal or 8 hexadecimal digits, leading
    // zeros and all, which XML allows and the plug-in reads.
    const std::string_view reference ("&#");

    for (const auto* at = std::search (body, end, reference.begin(), reference.end()); at != end;
         at = std::search (at + 2, end, reference.begin(), reference.end()))
    {
        const auto* digits = at + 2;
        const auto hex = digits != end && *digits == 'x';
        digits += hex ? 1 : 0;
        const auto* stop = std::find_if (digits, end, [hex] (uint8_t c) { return ! (std::isdigit (c) || (hex && std::isxdigit (c))); });

        if (stop - digits > (hex ? 8 : 12))
            return {};
    }

    return juce::AudioProcessor::getXmlFromBinary (data, (int) size);
}

void requireReadAsWritten (const juce::XmlElement& xml, const StateCodec::Settings& before, const StateCodec::Settings& after)
{
    // A text attribute the element lacks is empty; surrogates are resolved.
    const auto text = [&xml] (const char* name) { return Surrogates::resolved (xml.getStringAttribute (name)); };

    require (after.rawLyricText == text ("rawLyricText"), "the lyric text is the block's");

    // The song's fields, as the lyric text's tags set them where they say something.
    const auto parsed = LyricParser::parse (after.rawLyricText);
    const auto field = [&] (const juce::String& tag, const char* name) { return tag.isNotEmpty() ? tag : text (name); };
    require (after.editableTitle == field (parsed.title, "editableTitle") && after.editableArtist == field (parsed.artist, "editableArtist")
                 && after.editableAlbum == field (parsed.album, "editableAlbum"),
             "the song's fields are the block's");

    // Settings the element lacks keep their values.
    require (after.fontFamily == (xml.hasAttribute ("fontFamily") ? text ("fontFamily") : before.fontFamily), "the font is the block's");

    const auto colour = [&xml] (const char* name, juce::Colour kept) {
        return xml.hasAttribute (name) ? juce::Colour::fromString (Surrogates::resolved (xml.getStringAttribute (name))) : kept;
    };

    require (after.fontColour == colour ("fontColour", before.fontColour)
                 && after.textEditorBackgroundColour == colour ("textEditorBackgroundColour", before.textEditorBackgroundColour)
                 && after.displayBackgroundColour == colour ("displayBackgroundColour", before.displayBackgroundColour),
             "the colours are the block's");

    // A size written as a plain decimal number is that number, narrowed to a float as the
    // hardware narrows it, infinite beyond a float's range.
    const auto size = xml.getStringAttribute ("editFontSize").trim();
    const auto plainNumber = size.isNotEmpty() && size.length() < 16 && size.containsOnly ("+-.0123456789")
                             && size.trimCharactersAtStart ("+-").containsOnly (".0123456789") && size.indexOfChar ('.') == size.lastIndexOfChar ('.')
                             && size.containsAnyOf ("0123456789") && size.lastIndexOfAnyOf ("+-") <= 0;

    if (xml.hasAttribute ("editFontSize") && plainNumber)
    {
        const auto written = std::strtod (size.toRawUTF8(), nullptr);
        const auto expected = std::abs (written) > (double) std::numeric_limits<float>::max() ? std::copysign (std::numeric_limits<float>::infinity(), (float) (written > 0 ? 1 : -1))
                                                                                              : (float) written;
        require (after.editFontSize == expected, "the size is the block's");
    }

    // The voice settings: as they start where the element lacks them, and a lead always one the
    // menu's range holds.
    const auto snap = text ("snapToVoice").trim();
    require (after.snapToVoice == ! (xml.hasAttribute ("snapToVoice") && (snap == "0" || snap.equalsIgnoreCase ("false"))), "Snap to Voice is the block's");
    require (after.showLinesEarly >= 0.0 && after.showLinesEarly <= StateCodec::latestLead && (xml.hasAttribute ("showLinesEarly") || after.showLinesEarly == 0.0),
             "the lead is the block's, within the menu's range");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // What the last input left for the message loop, as a host delivers it.
    tamberlin::fuzz::deliverPendingMessages();

    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    TamberlinAudioProcessor restored;
    const auto before = restored.settings.read();
    restored.setStateInformation (data, (int) size);
    const auto after = restored.settings.read();

    // Read by the plug-in, which takes fewer documents than JUCE does, and by JUCE.
    if (StateCodec::read (data, (int) size).has_value())
        if (const auto xml = parsedApart (data, size))
            requireReadAsWritten (*xml, before, after);

    juce::MemoryBlock first;
    restored.getStateInformation (first);

    TamberlinAudioProcessor copy;
    copy.setStateInformation (first.getData(), (int) first.getSize());

    juce::MemoryBlock second;
    copy.getStateInformation (second);

    require (first == second, "a restored state saves and restores unchanged");
    require (copy.settings.read().rawLyricText == restored.settings.read().rawLyricText, "the lyric text survives");
    return 0;
}
