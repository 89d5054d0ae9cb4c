#include "LrcFile.h"

std::optional<juce::String> LrcFile::read (const juce::File& file)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    return read (in);
}

juce::String LrcFile::read (juce::InputStream& in)
{
    return in.readEntireStreamAsString();
}

juce::File LrcFile::withLrcExtension (const juce::File& file)
{
    return file.hasFileExtension ("lrc") ? file : file.withFileExtension ("lrc");
}

bool LrcFile::write (const juce::File& file, const juce::String& text)
{
    return file.replaceWithText (text, false, false, "\r\n");
}
