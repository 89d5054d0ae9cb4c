/*
 * Turns encoding names into wording for a singer and lists the encodings offered for a choice by
 * hand. The lookup and the list are separate tables that meet only through the names, so a choice
 * missing from the lookup can still be offered, but shows under its bare name. Neither table
 * changes once set up.
 */
#include "EncodingNames.h"

#include <utility>

// Walks the table from the top and returns at the first match, ignoring case: "koi8-r" gives
// "Cyrillic (KOI8-R)".
juce::String EncodingNames::describe (const juce::String& encoding)
{
    // Keep the wording to ASCII, as juce::String expects nothing else from a plain char pointer.
    static const std::pair<const char*, const char*> names[] = {
        { "UTF-8", "UTF-8" },
        { "UTF-8+WINDOWS-1252", "UTF-8, the rest Western European (Windows-1252)" },
        { "WINDOWS-1252", "Western European (Windows-1252)" },
        { "ISO-8859-1", "Western European (ISO-8859-1)" },
        { "ISO-8859-15", "Western European (ISO-8859-15)" },
        { "MACINTOSH", "Western European (Mac)" },
        { "IBM850", "Western European (DOS 850)" },
        { "WINDOWS-1250", "Central European (Windows-1250)" },
        { "ISO-8859-2", "Central European (ISO-8859-2)" },
        { "MAC-CENTRALEUROPE", "Central European (Mac)" },
        { "IBM852", "Central European (DOS 852)" },
        { "WINDOWS-1251", "Cyrillic (Windows-1251)" },
        { "KOI8-R", "Cyrillic (KOI8-R)" },
        { "KOI8-U", "Cyrillic (KOI8-U)" },
        { "ISO-8859-5", "Cyrillic (ISO-8859-5)" },
        { "IBM866", "Cyrillic (DOS 866)" },
        { "MAC-CYRILLIC", "Cyrillic (Mac)" },
        { "WINDOWS-1253", "Greek (Windows-1253)" },
        { "ISO-8859-7", "Greek (ISO-8859-7)" },
        { "WINDOWS-1254", "Turkish (Windows-1254)" },
        { "ISO-8859-9", "Turkish (ISO-8859-9)" },
        { "WINDOWS-1255", "Hebrew (Windows-1255)" },
        { "ISO-8859-8", "Hebrew (ISO-8859-8)" },
        { "WINDOWS-1256", "Arabic (Windows-1256)" },
        { "ISO-8859-6", "Arabic (ISO-8859-6)" },
        { "WINDOWS-1257", "Baltic (Windows-1257)" },
        { "ISO-8859-13", "Baltic (ISO-8859-13)" },
        { "WINDOWS-1258", "Vietnamese (Windows-1258)" },
        { "WINDOWS-874", "Thai (Windows-874)" },
        { "TIS-620", "Thai (TIS-620)" },
        { "GB18030", "Chinese Simplified (GB18030)" },
        { "GBK", "Chinese Simplified (GBK)" },
        { "GB2312", "Chinese Simplified (GB2312)" },
        { "BIG5", "Chinese Traditional (Big5)" },
        { "SHIFT_JIS", "Japanese (Shift_JIS)" },
        { "EUC-JP", "Japanese (EUC-JP)" },
        { "EUC-KR", "Korean (EUC-KR)" },
        { "UHC", "Korean (UHC)" },
    };

    for (const auto& [name, words] : names)
        if (encoding.equalsIgnoreCase (name))
            return words;

    // An empty name matches no entry either and comes back empty.
    return encoding;
}

const juce::StringArray& EncodingNames::choices()
{
    // Made on the first call and kept until the program ends, so a caller may hold the reference.
    // EncodingQuestion lists its items in this order, after its own guess.
    static const juce::StringArray encodings { "UTF-8", "UTF-8+WINDOWS-1252", "WINDOWS-1252", "WINDOWS-1250", "WINDOWS-1251", "KOI8-R",
                                               "WINDOWS-1253", "WINDOWS-1254", "WINDOWS-1255", "WINDOWS-1256", "WINDOWS-874",
                                               "GB18030", "BIG5", "SHIFT_JIS", "EUC-JP", "EUC-KR" };
    return encodings;
}
