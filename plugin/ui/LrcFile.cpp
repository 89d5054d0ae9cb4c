#include "LrcFile.h"

#include <cstring>

std::optional<juce::String> LrcFile::read (const juce::File& file)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    return read (in);
}

juce::String LrcFile::read (juce::InputStream& in)
{
    const auto text = in.readEntireStreamAsString();

    // JUCE takes overlong UTF-8 for valid and keeps its bytes as they are. Such a string can hold
    // a character 0 that ends it early for some of JUCE (the state writer) and not for the rest,
    // so every character is written again in its shortest form, a 0 as the replacement character.
    const auto* bytes = text.toRawUTF8();
    const auto* const end = bytes + std::strlen (bytes);
    juce::MemoryOutputStream canonical;

    for (juce::CharPointer_UTF8 p (bytes); p.getAddress() < end;)
    {
        const auto c = p.getAndAdvance();
        canonical.appendUTF8Char (c != 0 ? c : (juce::juce_wchar) 0xfffd);
    }

    return canonical.toUTF8();
}

juce::File LrcFile::withLrcExtension (const juce::File& file)
{
    return file.hasFileExtension ("lrc") ? file : file.withFileExtension ("lrc");
}

bool LrcFile::write (const juce::File& file, const juce::String& text)
{
    return file.replaceWithText (text, false, false, "\r\n");
}
