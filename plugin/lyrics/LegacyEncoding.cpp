#include "LegacyEncoding.h"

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

/** The encoding to decode as: Latin-1 as Windows-1252, which differs only where Latin-1 has C1
    controls, the curly quotes and dashes Windows text is full of, and which uchardet does not
    tell apart. */
juce::String decodingFor (const juce::String& detected)
{
    return detected.equalsIgnoreCase ("ISO-8859-1") ? juce::String ("WINDOWS-1252") : detected;
}

bool hasC1Controls (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); c >= 0x80 && c < 0xa0)
            return true;

    return false;
}
} // namespace

LegacyEncoding::Decoding LegacyEncoding::decode (const void* data, size_t size)
{
    const auto detected = Uchardet().detect (data, size);

    if (detected.isEmpty())
        return {};

    const auto encoding = decodingFor (detected);
    return { decodeAs (encoding, data, size), encoding };
}

std::optional<juce::String> LegacyEncoding::decodeAs (const juce::String& encoding, const void* data, size_t size)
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

    auto text = juce::String::fromUTF8 (out.data(), length);

    if (hasC1Controls (text))
        return {};

    // A mark at the start says what the encoding is, and is no part of the lyrics.
    if (text[0] == 0xfeff)
        text = text.substring (1);

    return text;
}
