#include "LrcFile.h"

#include "LegacyEncoding.h"
#include "LrcStampForms.h"
#include "Surrogates.h"
#include "Utf16Text.h"

#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr juce::juce_wchar replacementCharacter = 0xfffd;

LrcFile::Reading failed (LrcFile::Failure failure, juce::String encoding = {})
{
    return { {}, failure, std::move (encoding), {} };
}

LrcFile::Reading readText (std::optional<juce::String> text, juce::String encoding = {})
{
    return { std::move (text), LrcFile::Failure::none, std::move (encoding), {} };
}

// Counts what a singer reads: the stamps of any timing form ([01:02.50], <01:02.50>), which
// karaoke files put before every character of a line written without blanks, are not counted.
// A word with its stamps is still laid out whole if the file is taken as it is, so it may be no
// longer than the longest word with a stamp before each character.
bool hasWordLongerThan (const juce::String& text, int longest)
{
    const auto* const bytes = text.toRawUTF8();
    const auto* const end = bytes + std::strlen (bytes);
    const auto longestWithStamps = longest * (LrcStampForms::longest + 1);
    int sung = 0, all = 0;

    for (juce::CharPointer_UTF8 p (bytes); p.getAddress() < end;)
    {
        if (const char* after = nullptr; LrcStampForms::readEither (p.getAddress(), end, after).has_value())
        {
            all += (int) (after - p.getAddress());
            p = juce::CharPointer_UTF8 (after);
        }
        else if (juce::CharacterFunctions::isWhitespace (p.getAndAdvance()))
        {
            sung = all = 0;
        }
        else
        {
            ++sung;
            ++all;
        }

        if (sung > longest || all > longestWithStamps)
            return true;
    }

    return false;
}
} // namespace

LrcFile::Reading LrcFile::read (const juce::File& file)
{
    // Said before a byte is read: a file chosen by mistake may be gigabytes.
    if (file.getSize() > largestSize)
        return failed (Failure::tooLarge);

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return failed (Failure::cannotOpen);

    // A file that grew since it was measured, or reports no size, is read no further than that.
    if (in.getTotalLength() > largestSize)
        return failed (Failure::tooLarge);

    auto reading = read (in);

    if (reading.text.has_value() && hasWordLongerThan (*reading.text, longestWord))
        return failed (Failure::wordTooLong);

    return reading;
}

LrcFile::Reading LrcFile::readAs (const juce::MemoryBlock& bytes, const juce::String& encoding)
{
    auto text = LegacyEncoding::decodeAs (encoding, bytes.getData(), bytes.getSize());

    if (! text.has_value())
        return failed (Failure::notInEncoding, encoding);

    if (hasWordLongerThan (*text, longestWord))
        return failed (Failure::wordTooLong);

    return { std::move (text), Failure::none, encoding, bytes };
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
        out.appendUTF8Char (c != 0 ? c : replacementCharacter);
    }

    return out.toUTF8();
}

bool isTextCharacter (juce::juce_wchar c)
{
    return (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') && c != 0xfffe && c != 0xffff;
}

/** UTF-16 that only the zero bytes suggest: any unit that makes no text character says it is
    not UTF-16 after all. */
std::optional<juce::String> guessedUtf16 (const juce::uint8* bytes, size_t size, bool littleEndian)
{
    auto text = Utf16Text::decode (bytes, size, littleEndian, Utf16Text::Faults::refused);

    if (text.has_value())
        for (auto p = text->getCharPointer(); ! p.isEmpty();)
            if (! isTextCharacter (p.getAndAdvance()))
                return {};

    return text;
}

// Whether the bytes other than zeros are UTF-8 text: then a few zero bytes are strays in UTF-8,
// not the high bytes of UTF-16.
bool readsAsUtf8WithoutZeros (const juce::uint8* bytes, size_t size)
{
    std::string kept;
    kept.reserve (size);

    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != 0)
            kept += (char) bytes[i];

    const auto* text = kept.c_str();

    if (! juce::CharPointer_UTF8::isValidString (text, (int) kept.size() + 1))
        return false;

    for (juce::CharPointer_UTF8 p (text); ! p.isEmpty();)
        if (! isTextCharacter (p.getAndAdvance()))
            return false;

    return true;
}
} // namespace

LrcFile::Reading LrcFile::read (juce::InputStream& in)
{
    juce::MemoryBlock data;
    in.readIntoMemoryBlock (data, largestSize + 1);

    if ((juce::int64) data.getSize() > largestSize)
        return failed (Failure::tooLarge);

    const auto size = data.getSize();

    // JUCE's decoding reads the byte after what is left once it drops a UTF-8 mark, even when
    // nothing is left (a file holding only the mark): a zero after the data keeps that read
    // inside the block.
    data.ensureSize (size + 1, true);
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto textOrNotText = [] (std::optional<juce::String> text) {
        return text.has_value() ? readText (std::move (text)) : failed (Failure::notText);
    };

    if (size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff)))
        return textOrNotText (Utf16Text::decode (bytes + 2, size - 2, bytes[0] == 0xff, Utf16Text::Faults::replaced));

    size_t zerosAtEven = 0, zerosAtOdd = 0;

    for (size_t i = 0; i < size; ++i)
        if (bytes[i] == 0)
            ++((i % 2 == 0) ? zerosAtEven : zerosAtOdd);

    const auto zeros = zerosAtEven + zerosAtOdd;

    if (zeros == 0)
    {
        if (juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (bytes), (int) size))
        {
            // JUCE takes encoded surrogates for UTF-8: a pair is the character its writer meant,
            // one alone is no text.
            const auto text = canonical (juce::String::createStringFromData (bytes, (int) size));

            if (Surrogates::lone (text) > 0)
                return failed (Failure::notInEncoding, "UTF-8");

            return readText (Surrogates::resolved (text));
        }

        auto decoding = LegacyEncoding::decode (bytes, size);

        if (! decoding.text.has_value())
            return failed (decoding.encoding.isEmpty() ? Failure::unknownEncoding : Failure::notInEncoding, decoding.encoding);

        auto reading = readText (std::move (decoding.text), decoding.encoding);
        reading.bytes = juce::MemoryBlock (bytes, size);
        return reading;
    }

    // Zero bytes and no UTF-16 mark: UTF-16 without one, whose zero bytes are mostly the high
    // bytes of Latin characters, which show the order, or not text at all. UTF-8 with a stray
    // zero (an editor's slip, a download cut short) is refused with the rest: read as UTF-16 it
    // would make characters of byte pairs. It is UTF-16 when it reads as such and the rest would
    // not read as UTF-8, or when its zeros are as many as Latin text in UTF-16 has.
    const auto hasUtf8Mark = size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf;

    if (hasUtf8Mark || size % 2 != 0)
        return failed (Failure::notText);

    const auto plausible = [&] (const std::optional<juce::String>& text) {
        return text.has_value() && (zeros * 8 >= size / 2 || ! readsAsUtf8WithoutZeros (bytes, size));
    };

    if (zerosAtOdd != zerosAtEven)
    {
        auto text = guessedUtf16 (bytes, size, zerosAtOdd > zerosAtEven);
        return textOrNotText (plausible (text) ? text : std::nullopt);
    }

    for (const auto littleEndian : { true, false })
        if (auto text = guessedUtf16 (bytes, size, littleEndian); plausible (text))
            return readText (std::move (text));

    return failed (Failure::notText);
}

juce::File LrcFile::withLrcExtension (const juce::File& file)
{
    return file.hasFileExtension ("lrc") ? file : file.withFileExtension ("lrc");
}

bool LrcFile::write (const juce::File& chosen, const juce::String& text)
{
    // A link is followed: the file it names is written, and the link stays a link.
    auto file = chosen;

    for (int depth = 0; file.isSymbolicLink(); ++depth)
    {
        if (depth == 40)
            return false;

        file = file.getLinkedTarget();
    }

    struct stat existing
    {};
    const auto exists = ::stat (file.getFullPathName().toRawUTF8(), &existing) == 0;

    // A file the singer made read-only stays as it was, even for a user who could replace it.
    if (exists && (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;

    // JUCE's replaceWithText ignores whether its writes succeeded: on a full disk a partly
    // written file would replace the user's and count as saved.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    const auto temporaryPath = temporary.getFile().getFullPathName();

    juce::int64 written = 0;

    {
        juce::FileOutputStream out (temporary.getFile());

        // Surrogates are resolved, so that the file is UTF-8 every program reads back.
        if (! out.openedOk() || ! out.writeText (Surrogates::resolved (text), false, false, "\r\n"))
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

    // The new file takes the old one's owner where the process may give it, then its
    // permissions (a change of owner may clear some of them).
    if (exists)
    {
        [[maybe_unused]] const auto owned = ::chown (temporaryPath.toRawUTF8(), existing.st_uid, existing.st_gid);

        if (::chmod (temporaryPath.toRawUTF8(), existing.st_mode & 07777) != 0)
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}
