/*
 * Converts between the plug-in's own state block and the larger state a VST3 or LV2 host keeps
 * around it. Writing builds a block and wraps it in XML for VST3, or splices it into the Turtle
 * text the instance has just saved for LV2. Reading goes the other way: it unwraps whichever form
 * it finds, decodes the block and cuts it to length. No state is kept between calls.
 */
#include "HostState.h"

namespace
{
/** Where the LV2 wrapper's encoded block stands in the Turtle text a host saves: the quoted
    literal after the plug-in's state key. */
juce::Range<int> lv2BlockLiteral (const juce::String& turtle)
{
    // Each search starts where the last one ended, so quotes before the key are ignored. In
    // `:StateString> "abcd"` the quotes stand at 14 and 19, giving the range 15 to 19 without
    // them. An empty literal gives an empty range, which callers treat like a missing one.
    const auto key = turtle.indexOf (":StateString>");
    const auto open = key < 0 ? -1 : turtle.indexOfChar (key, '"');
    const auto close = open < 0 ? -1 : turtle.indexOfChar (open + 1, '"');

    if (close < 0)
        return {};

    return { open + 1, close };
}

bool isLv2 (const juce::AudioPluginInstance& instance)
{
    return instance.getPluginDescription().pluginFormatName == "LV2";
}

/** The plug-in's own block, cut from the bytes a wrapper stored: its length field says how long
    it is, and the VST3 wrapper adds bytes of its own after it. */
juce::MemoryBlock trimmedBlock (const juce::MemoryBlock& data)
{
    if (data.getSize() < 9)
        return data;

    const auto length = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data.getData(), 4));
    // Nine bytes surround the text: magic 4, length 4, closing zero 1. A length field of 100
    // therefore keeps 109 bytes, and jmin stops a larger field from reading past the data.
    return juce::MemoryBlock (data.getData(), juce::jmin ((size_t) length + 9, data.getSize()));
}
} // namespace

juce::MemoryBlock HostState::makePluginBlock (const juce::String& xml)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) xml.getNumBytesAsUTF8());
    out << xml;
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock HostState::makeLyricsBlock (const juce::String& lyricText)
{
    juce::XmlElement state ("TamberlinState");
    state.setAttribute ("rawLyricText", lyricText);
    return makePluginBlock (state.toString (juce::XmlElement::TextFormat().singleLine()));
}

juce::MemoryBlock HostState::savedBy (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void HostState::writePluginBlock (juce::AudioPluginInstance& instance, const juce::MemoryBlock& pluginBlock)
{
    juce::MemoryBlock hostState;

    if (isLv2 (instance))
    {
        // The LV2 host's Turtle text carries more than the block; only the block is replaced.
        instance.getStateInformation (hostState);
        auto turtle = hostState.toString();
        const auto literal = lv2BlockLiteral (turtle);

        if (literal.isEmpty())
            return;

        // JUCE's own Base64 variant, which starts with the byte count, so it must be read back
        // with fromBase64Encoding.
        turtle = turtle.replaceSection (literal.getStart(), literal.getLength(), pluginBlock.toBase64Encoding());
        hostState.replaceAll (turtle.toRawUTF8(), turtle.getNumBytesAsUTF8());
    }
    else
    {
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (pluginBlock.toBase64Encoding());
        juce::AudioProcessor::copyXmlToBinary (state, hostState);
    }

    instance.setStateInformation (hostState.getData(), (int) hostState.getSize());
}

juce::MemoryBlock HostState::readPluginBlock (juce::AudioPluginInstance& instance)
{
    return pluginBlockFromHost (savedBy (instance));
}

juce::String HostState::savedLyrics (juce::AudioPluginInstance& instance)
{
    const auto block = readPluginBlock (instance);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    // A block that holds no XML and XML without the attribute both give an empty string.
    return xml != nullptr ? xml->getStringAttribute ("rawLyricText") : juce::String();
}

juce::MemoryBlock HostState::pluginBlockFromHost (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock data;

    // The bytes themselves tell the format: getXmlFromBinary gives null for Turtle text, which
    // lacks its binary header.
    if (const auto state = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
    {
        if (auto* component = state->getChildByName ("IComponent"))
            data.fromBase64Encoding (component->getAllSubText());
    }
    else
    {
        const auto turtle = hostState.toString();
        const auto literal = lv2BlockLiteral (turtle);

        if (! literal.isEmpty())
            data.fromBase64Encoding (turtle.substring (literal.getStart(), literal.getEnd()));
    }

    return trimmedBlock (data);
}
