#pragma once

#include <string>
#include <vector>

/**
    A QR code of a text, from libqrencode, which is loaded for the encoding and closed after it:
    only the sharing window needs it, and seldom.
*/
struct QrCode
{
    /** Modules per side; 0 when the text could not be encoded (or the library is missing). */
    int size = 0;

    /** Row by row, whether each module is dark. */
    std::vector<bool> dark;

    bool isDark (int x, int y) const { return dark[(size_t) (y * size + x)]; }

    /** The text's code at error correction level M, which a phone reads off a screen. */
    static QrCode of (const std::string& text);
};
