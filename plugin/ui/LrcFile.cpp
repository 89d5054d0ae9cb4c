#include "LrcFile.h"

#include <cstring>

std::optional<juce::String> LrcFile::read (const juce::File& file)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    return read (in);
}

namespace
{
// Every character again in its shortest UTF-8 form. JUCE takes overlong UTF-8 for valid and keeps
// its bytes as they are; such a string can hold a character 0 that ends it early for some of JUCE
// (the state writer) and not for the rest, so a 0 becomes the replacement character.
juce::String canonical (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    const auto* const end = bytes + std::strlen (bytes);
    juce::MemoryOutputStream out;

    for (juce::CharPointer_UTF8 p (bytes); p.getAddress() < end;)
    {
        const auto c = p.getAndAdvance();
        out.appendUTF8Char (c != 0 ? c : (juce::juce_wchar) 0xfffd);
    }

    return out.toUTF8();
}

bool isTextCharacter (juce::juce_wchar c)
{
    return (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') && c != 0xfffe && c != 0xffff;
}

// UTF-16 in the given byte order, if every unit reads as a text character.
std::optional<juce::String> readUtf16 (const juce::uint8* bytes, size_t size, bool littleEndian)
{
    juce::MemoryOutputStream out;
    const auto unitAt = [bytes, littleEndian] (size_t i) {
        return littleEndian ? (juce::juce_wchar) (bytes[i] | (bytes[i + 1] << 8)) : (juce::juce_wchar) ((bytes[i] << 8) | bytes[i + 1]);
    };

    for (size_t i = 0; i < size; i += 2)
    {
        auto c = unitAt (i);

        if (c >= 0xdc00 && c < 0xe000)
            return {};

        if (c >= 0xd800 && c < 0xdc00)
        {
            if (i + 3 >= size)
                return {};

            const auto low = unitAt (i + 2);

            if (low < 0xdc00 || low >= 0xe000)
                return {};

            c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
            i += 2;
        }

        if (! isTextCharacter (c))
            return {};

        out.appendUTF8Char (c);
    }

    return out.toUTF8();
}
} // namespace

std::optional<juce::String> LrcFile::read (juce::InputStream& in)
{
    juce::MemoryBlock data;
    in.readIntoMemoryBlock (data);
    const auto size = data.getSize();

    // JUCE's decoding reads the byte after what is left once it drops a UTF-8 mark, even when
    // nothing is left (a file holding only the mark): a zero after the data keeps that read
    // inside the block.
    data.ensureSize (size + 1, true);
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto hasMark = size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff));
    size_t zerosAtEven = 0, zerosAtOdd = 0;

    for (size_t i = 0; i < size; ++i)
        if (bytes[i] == 0)
            ++((i % 2 == 0) ? zerosAtEven : zerosAtOdd);

    // JUCE's decoding stops at the first zero byte, so UTF-16 without a mark would load as a
    // character or two. Its zero bytes are mostly the high bytes of Latin characters, which show
    // the order; a file whose zero bytes fit neither order is not text.
    if (hasMark || zerosAtEven + zerosAtOdd == 0)
        return canonical (juce::String::createStringFromData (bytes, (int) size));

    if (size % 2 != 0)
        return {};

    if (zerosAtOdd != zerosAtEven)
        return readUtf16 (bytes, size, zerosAtOdd > zerosAtEven);

    if (auto text = readUtf16 (bytes, size, true))
        return text;

    return readUtf16 (bytes, size, false);
}

juce::File LrcFile::withLrcExtension (const juce::File& file)
{
    return file.hasFileExtension ("lrc") ? file : file.withFileExtension ("lrc");
}

bool LrcFile::write (const juce::File& file, const juce::String& text)
{
    // JUCE's replaceWithText ignores whether its writes succeeded: on a full disk a partly
    // written file would replace the user's and count as saved.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    juce::int64 written = 0;

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk() || ! out.writeText (text, false, false, "\r\n"))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;

        written = out.getPosition();
    }

    // A short write sets no error in JUCE's stream, and its flush drops the result: the size
    // tells.
    if (temporary.getFile().getSize() != written)
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}
