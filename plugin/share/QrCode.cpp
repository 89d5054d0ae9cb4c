/*
 * Opens libqrencode, encodes the text and copies the result into vectors of its own, so the code
 * outlives the library. Each failure leaves the size at 0.
 */
#include "QrCode.h"

#include <qrencode.h>

#include <dlfcn.h>

namespace
{
#define TAMBERLIN_SHARE_LIBRARY(id, soname, package) constexpr const char* id##Soname = soname;
#include "ShareLibraryList.h"
#undef TAMBERLIN_SHARE_LIBRARY
} // namespace

QrCode QrCode::of (const std::string& text)
{
    QrCode code;
    auto* library = dlopen (qrencodeSoname, RTLD_NOW | RTLD_LOCAL);

    if (library == nullptr)
        return code;

    const auto encode = reinterpret_cast<decltype (&::QRcode_encodeString8bit)> (dlsym (library, "QRcode_encodeString8bit"));
    const auto release = reinterpret_cast<decltype (&::QRcode_free)> (dlsym (library, "QRcode_free"));

    if (encode != nullptr && release != nullptr)
    {
        // Version 0 lets the library pick the smallest size that holds the text; null means it
        // could not encode it.
        if (auto* encoded = encode (text.c_str(), 0, QR_ECLEVEL_M))
        {
            code.size = encoded->width;

            // Bit 0 of each byte is the module's colour; the others say what the module is for.
            for (int i = 0; i < encoded->width * encoded->width; ++i)
                code.dark.push_back ((encoded->data[i] & 1) != 0);

            release (encoded);
        }
    }

    // Comes last, since both functions found above live in the library.
    dlclose (library);
    return code;
}
