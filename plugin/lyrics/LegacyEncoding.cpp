#include "LegacyEncoding.h"

#include "EncodingGuess.h"

#include <uchardet.h>

#include <dlfcn.h>
#include <iconv.h>

#include <cerrno>
#include <vector>

namespace
{
#define TAMBERLIN_ENCODING_LIBRARY(id, soname, package) constexpr const char* id##Soname = soname;
#include "EncodingLibraryList.h"
#undef TAMBERLIN_ENCODING_LIBRARY

/** libuchardet for as long as one detection takes; empty when it cannot be loaded. */
class Uchardet
{
public:
    Uchardet()
        : handle (dlopen (uchardetSoname, RTLD_NOW | RTLD_LOCAL))
    {
        if (handle == nullptr)
            return;

        create = find<decltype (&uchardet_new)> ("uchardet_new");
        destroy = find<decltype (&uchardet_delete)> ("uchardet_delete");
        handleData = find<decltype (&uchardet_handle_data)> ("uchardet_handle_data");
        dataEnd = find<decltype (&uchardet_data_end)> ("uchardet_data_end");
        charset = find<decltype (&uchardet_get_charset)> ("uchardet_get_charset");
    }

    ~Uchardet()
    {
        if (handle != nullptr)
            dlclose (handle);
    }

    /** The encoding uchardet reads the bytes in; empty when it cannot tell. */
    juce::String detect (const void* data, size_t size) const
    {
        if (create == nullptr || destroy == nullptr || handleData == nullptr || dataEnd == nullptr || charset == nullptr)
            return {};

        auto* detector = create();

        if (detector == nullptr)
            return {};

        juce::String name;

        if (handleData (detector, static_cast<const char*> (data), size) == 0)
        {
            dataEnd (detector);
            name = charset (detector);
        }

        destroy (detector);
        return name;
    }

    JUCE_DECLARE_NON_COPYABLE (Uchardet)

private:
    template <typename Function>
    Function find (const char* name) const
    {
        return reinterpret_cast<Function> (dlsym (handle, name));
    }

    void* const handle;
    decltype (&uchardet_new) create = nullptr;
    decltype (&uchardet_delete) destroy = nullptr;
    decltype (&uchardet_handle_data) handleData = nullptr;
    decltype (&uchardet_data_end) dataEnd = nullptr;
    decltype (&uchardet_get_charset) charset = nullptr;
};

/** The length of the UTF-8 sequence of a character beyond ASCII that starts at `p`, or 0 when
    none does: no overlong form, no surrogate, nothing beyond U+10FFFF. */
size_t utf8SequenceAt (const juce::uint8* p, const juce::uint8* end) noexcept
{
    const auto lead = (unsigned) *p;
    const size_t length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3
                                                         : lead >= 0xf0 && lead <= 0xf4   ? 4
                                                                                          : 0;

    if (length == 0 || (size_t) (end - p) < length)
        return 0;

    for (size_t i = 1; i < length; ++i)
        if ((p[i] & 0xc0) != 0x80)
            return 0;

    const auto second = (unsigned) p[1];

    if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f) || (lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second > 0x8f))
        return 0;

    return length;
}

/** UTF-8 where the bytes are UTF-8, Windows-1252 for every other byte. */
std::optional<juce::String> decodeUtf8WithWindows1252 (const void* data, size_t size)
{
    // Windows-1252's characters for 0x80 to 0x9f; 0 where it has none. The bytes from 0xa0 on
    // are Latin-1's.
    static constexpr juce::juce_wchar high[] = { 0x20ac, 0, 0x201a, 0x192, 0x201e, 0x2026, 0x2020, 0x2021, 0x2c6, 0x2030, 0x160,
                                                 0x2039, 0x152, 0, 0x17d, 0, 0, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
                                                 0x2013, 0x2014, 0x2dc, 0x2122, 0x161, 0x203a, 0x153, 0, 0x17e, 0x178 };
    const auto* p = static_cast<const juce::uint8*> (data);
    const auto* const end = p + size;
    juce::MemoryOutputStream out (size + size / 2);

    while (p < end)
    {
        if (*p < 0x80)
        {
            out.writeByte ((char) *p++);
        }
        else if (const auto length = utf8SequenceAt (p, end); length > 0)
        {
            out.write (p, length);
            p += length;
        }
        else
        {
            const auto c = *p < 0xa0 ? high[*p - 0x80] : (juce::juce_wchar) *p;

            if (c == 0)
                return {};

            out.appendUTF8Char (c);
            ++p;
        }
    }

    return out.toUTF8();
}

bool hasC1Controls (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); c >= 0x80 && c < 0xa0)
            return true;

    return false;
}

std::optional<juce::String> decodeWithIconv (const juce::String& encoding, const void* data, size_t size)
{
    auto converter = iconv_open ("UTF-8", encoding.toRawUTF8());

    if (converter == (iconv_t) -1)
        return {};

    // Four bytes of UTF-8 for each byte read is more than any encoding needs, so one call
    // converts it all.
    std::vector<char> out (size * 4 + 1);
    auto* in = const_cast<char*> (static_cast<const char*> (data));
    auto inLeft = size;
    auto* written = out.data();
    auto outLeft = out.size() - 1;

    const auto converted = iconv (converter, &in, &inLeft, &written, &outLeft) != (size_t) -1
                           && iconv (converter, nullptr, nullptr, &written, &outLeft) != (size_t) -1
                           && inLeft == 0;
    iconv_close (converter);

    if (! converted)
        return {};

    // glibc's iconv takes "UTF-8" with characters beyond Unicode's last (F5 to F7 lead bytes)
    // for valid, which JUCE keeps as bytes no XML state reads back: such text does not decode.
    const auto length = (int) (written - out.data());

    if (! juce::CharPointer_UTF8::isValidString (out.data(), length))
        return {};

    return juce::String::fromUTF8 (out.data(), length);
}
} // namespace

LegacyEncoding::Decoding LegacyEncoding::decode (const void* data, size_t size)
{
    const auto detected = Uchardet().detect (data, size);

    // The likeliest that decodes the whole: the guess is weighed on the first lines only.
    for (const auto& candidate : EncodingGuess::rank (data, size, detected))
        if (auto text = decodeAs (candidate.encoding, data, size))
            return { std::move (text), candidate.encoding };

    return { {}, detected };
}

bool LegacyEncoding::holdsUtf8 (const void* data, size_t size)
{
    const auto* p = static_cast<const juce::uint8*> (data);

    for (const auto* const end = p + size; p < end; ++p)
        if (*p >= 0x80 && utf8SequenceAt (p, end) > 0)
            return true;

    return false;
}

std::optional<juce::String> LegacyEncoding::decodeAs (const juce::String& encoding, const void* data, size_t size)
{
    auto text = encoding == utf8WithWindows1252 ? decodeUtf8WithWindows1252 (data, size) : decodeWithIconv (encoding, data, size);

    if (! text.has_value() || hasC1Controls (*text))
        return {};

    // A mark at the start says what the encoding is, and is no part of the lyrics.
    if ((*text)[0] == 0xfeff)
        *text = text->substring (1);

    return text;
}
