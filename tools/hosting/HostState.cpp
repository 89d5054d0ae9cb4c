#include "HostState.h"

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

juce::MemoryBlock HostState::wrapForHost (const juce::MemoryBlock& pluginBlock)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (pluginBlock.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (state, result);
    return result;
}

juce::MemoryBlock HostState::pluginBlockFromHost (const juce::MemoryBlock& hostState)
{
    const auto state = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* component = state != nullptr ? state->getChildByName ("IComponent") : nullptr;

    if (component == nullptr)
        return {};

    juce::MemoryBlock data;
    data.fromBase64Encoding (component->getAllSubText());

    // The plug-in's block says how long it is; the wrapper may add bytes of its own after it.
    if (data.getSize() < 9)
        return data;

    const auto length = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data.getData(), 4));
    return juce::MemoryBlock (data.getData(), juce::jmin ((size_t) length + 9, data.getSize()));
}
