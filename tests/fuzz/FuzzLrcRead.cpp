// Arbitrary bytes as an .lrc file: what reading takes for text survives the saved state
// unchanged, valid UTF-8 always reads as text, and only zero bytes or a legacy encoding that
// cannot be told or decoded make a file not text. The input also makes a text in one of the
// legacy encodings lyric files are in (its first byte chooses which), which must decode to
// what was made.

#include "EncodingGuess.h"
#include "FuzzEntryPoints.h"
#include "FuzzMessages.h"
#include "FuzzSupport.h"
#include "LegacyEncoding.h"
#include "LrcFile.h"
#include "Surrogates.h"
#include "TamberlinAudioProcessor.h"

#include <iconv.h>

#include <cstring>
#include <optional>
#include <string>

using tamberlin::fuzz::require;

namespace
{
/** Bytes in one encoding in another, as iconv converts them; nothing where it cannot. */
std::optional<std::string> convert (const char* bytes, size_t size, const juce::String& from, const juce::String& to)
{
    auto converter = iconv_open (to.toRawUTF8(), from.toRawUTF8());

    if (converter == (iconv_t) -1)
        return {};

    std::string out (size * 4 + 4, '\0');
    auto* in = const_cast<char*> (bytes);
    auto inLeft = size;
    auto* written = out.data();
    auto outLeft = out.size();
    const auto converted = iconv (converter, &in, &inLeft, &written, &outLeft) != (size_t) -1 && iconv (converter, nullptr, nullptr, &written, &outLeft) != (size_t) -1;
    iconv_close (converter);

    if (! converted)
        return {};

    out.resize ((size_t) (written - out.data()));
    return out;
}

/** The rest of the input as text, made in the legacy encoding its first byte chooses. */
void requireLegacyTextReadsBack (const uint8_t* data, size_t size)
{
    if (size < 2)
        return;

    // In a block of its own: JUCE reads text as UTF-16 from where it starts, aligned or not.
    const juce::MemoryBlock rest (data + 1, size - 1);
    const auto text = tamberlin::fuzz::textFrom (static_cast<const uint8_t*> (rest.getData()), rest.getSize());

    // What no legacy file holds: surrogates, C1 controls, a mark that reading drops.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); (c >= 0xd800 && c <= 0xdfff) || (c >= 0x80 && c < 0xa0))
            return;

    if (text.startsWithChar (0xfeff))
        return;

    const auto& encodings = EncodingGuess::common();
    const auto& encoding = encodings[data[0] % encodings.size()];
    const auto made = convert (text.toRawUTF8(), text.getNumBytesAsUTF8(), "UTF-8", encoding);

    // Text with characters the encoding lacks cannot be made in it; one that iconv itself reads
    // back otherwise (Japanese encodings take the yen sign for a backslash) is not the file meant.
    if (! made.has_value() || convert (made->data(), made->size(), encoding, "UTF-8") != std::string (text.toRawUTF8()))
        return;

    const auto decoded = LegacyEncoding::decodeAs (encoding, made->data(), made->size());
    require (decoded.has_value() && *decoded == text, "text made in a legacy encoding decodes to what was made");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // What the last input left for the message loop, as a host delivers it.
    tamberlin::fuzz::deliverPendingMessages();

    juce::MemoryInputStream in (data, size, false);
    const auto reading = LrcFile::read (in);
    const auto hasZeros = std::memchr (data, 0, size) != nullptr;
    // UTF-8 that encodes a surrogate alone is no text; a pair is its character.
    const auto isUtf8 = ! hasZeros && juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (data), (int) size)
                        && Surrogates::lone (tamberlin::fuzz::textFrom (data, size)) == 0;
    require (reading.text.has_value() || ! isUtf8, "UTF-8 always reads as text");
    require (reading.text.has_value() || hasZeros || reading.failure == LrcFile::Failure::unknownEncoding
                 || reading.failure == LrcFile::Failure::notInEncoding,
             "without zero bytes, only an encoding that cannot be read makes a file not text");
    require (reading.text.has_value() == (reading.failure == LrcFile::Failure::none), "a reading has text or a failure");

    requireLegacyTextReadsBack (data, size);

    if (! reading.text.has_value())
        return 0;

    require (! Surrogates::in (*reading.text), "no surrogate is read as text");

    const auto& text = *reading.text;
    TamberlinAudioProcessor loaded;
    loaded.settings.setLyricText (text);

    juce::MemoryBlock state;
    loaded.getStateInformation (state);

    TamberlinAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());

    require (restored.settings.read().rawLyricText == text, "the loaded text survives the saved state");
    require (restored.settings.read().parsedLyrics->lines.size() == loaded.settings.read().parsedLyrics->lines.size(), "and so do its lines");
    return 0;
}
