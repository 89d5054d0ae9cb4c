#include "EncodingGuess.h"

#include "LegacyEncoding.h"
#include "LyricPlausibility.h"

#include <algorithm>

namespace
{
// The bytes weighed: enough lines to tell, few enough that reading them in every candidate
// stays a matter of milliseconds.
constexpr size_t sampleSize = 32 * 1024;

bool within (unsigned value, unsigned first, unsigned last) noexcept
{
    return value >= first && value <= last;
}

/** Characters from the rarely used parts of an encoding of many characters: what a text in
    another encoding reads as in it. Lyrics in Chinese, Japanese and Korean are written in the
    common characters, the kana and the punctuation. Single-byte encodings have none. */
int rareCharacters (const juce::String& encoding, const juce::uint8* bytes, size_t size)
{
    const auto name = encoding.toUpperCase();
    int rare = 0;

    const auto walk = [&] (auto&& rareAt) {
        for (size_t i = 0; i < size;)
        {
            if (bytes[i] < 0x80)
            {
                ++i;
                continue;
            }

            const auto lead = (unsigned) bytes[i];
            const auto trail = i + 1 < size ? (unsigned) bytes[i + 1] : 0u;
            size_t length = 2;
            rare += rareAt (lead, trail, length) ? 1 : 0;
            i += length;
        }
    };

    if (name == "GB18030" || name == "GBK" || name == "GB2312" || name == "EUC-CN")
    {
        walk ([] (unsigned lead, unsigned trail, size_t& length) {
            if (within (trail, 0x30, 0x39))
            {
                length = 4;
                return true;
            }

            // Punctuation and full-width forms; the hanzi of GB 2312.
            return ! (within (lead, 0xa1, 0xa3) || (within (lead, 0xb0, 0xf7) && within (trail, 0xa1, 0xfe)));
        });
    }
    else if (name == "BIG5" || name == "BIG5-HKSCS" || name == "CP950")
    {
        walk ([] (unsigned lead, unsigned trail, size_t&) {
            const auto code = lead << 8 | trail;
            return ! (within (lead, 0xa1, 0xa3) || within (code, 0xa440, 0xc67e) || within (lead, 0xc9, 0xf9));
        });
    }
    else if (name == "SHIFT_JIS" || name == "SJIS" || name == "CP932" || name == "WINDOWS-31J")
    {
        walk ([] (unsigned lead, unsigned trail, size_t& length) {
            // Half-width katakana, a byte each.
            if (within (lead, 0xa1, 0xdf))
            {
                length = 1;
                return true;
            }

            const auto code = lead << 8 | trail;
            return ! (within (lead, 0x81, 0x82) || within (code, 0x8340, 0x8396) || within (lead, 0x88, 0x9f) || within (lead, 0xe0, 0xea));
        });
    }
    else if (name == "EUC-JP")
    {
        walk ([] (unsigned lead, unsigned, size_t& length) {
            // Of JIS X 0212, three bytes.
            if (lead == 0x8f)
                length = 3;

            // Punctuation, full-width letters and digits, kana, and the kanji of JIS X 0208.
            return ! (lead == 0xa1 || within (lead, 0xa3, 0xa5) || within (lead, 0xb0, 0xf4));
        });
    }
    else if (name == "EUC-KR" || name == "CP949" || name == "UHC")
    {
        walk ([] (unsigned lead, unsigned trail, size_t&) {
            // Punctuation, full-width forms, jamo and the hangul of KS X 1001; hanja are rare in
            // lyrics, and so are the syllables beyond it.
            return ! ((lead == 0xa1 || within (lead, 0xa3, 0xa4) || within (lead, 0xb0, 0xc8)) && within (trail, 0xa1, 0xfe));
        });
    }

    return rare;
}

/** Whether the letters beyond ASCII of a reading are mostly Latin, or there are none. */
bool readsAsLatin (const juce::String& text)
{
    int latin = 0, other = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c < 0xc0 || c == 0xd7 || c == 0xf7)
            continue;

        if (c <= 0x24f || (c >= 0x1e00 && c <= 0x1eff))
            ++latin;
        else if (juce::CharacterFunctions::isLetter (c) || c >= 0x370)
            ++other;
    }

    return latin >= other;
}

int charactersBeyondAscii (const juce::String& text)
{
    int count = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        count += p.getAndAdvance() >= 0x80 ? 1 : 0;

    return count;
}

/** uchardet's name as the one to decode as: Latin-1 as Windows-1252, which differs only where
    Latin-1 has C1 controls, the curly quotes and dashes Windows text is full of. */
juce::String decodingFor (const juce::String& detected)
{
    const auto name = detected.toUpperCase();
    return name == "ISO-8859-1" ? juce::String ("WINDOWS-1252") : name;
}
} // namespace

const juce::StringArray& EncodingGuess::common()
{
    static const juce::StringArray encodings { "WINDOWS-1252", "WINDOWS-1250", "ISO-8859-2", "WINDOWS-1251", "KOI8-R", "WINDOWS-1253",
                                               "ISO-8859-7", "WINDOWS-1254", "WINDOWS-1255", "WINDOWS-1256", "GB18030", "BIG5",
                                               "SHIFT_JIS", "EUC-JP", "EUC-KR", "WINDOWS-874" };
    return encodings;
}

std::vector<EncodingGuess::Candidate> EncodingGuess::rank (const void* data, size_t size, const juce::String& detected)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);

    // Whole lines: a line break is a byte of its own in every candidate.
    auto sample = size;

    if (size > sampleSize)
        for (auto i = sampleSize; i > 0; --i)
            if (bytes[i - 1] == '\n')
            {
                sample = i;
                break;
            }

    struct Reading
    {
        Candidate candidate;
        int preference = 0;
    };

    std::vector<Reading> readings;
    const auto guessed = decodingFor (detected);

    auto candidates = common();

    if (guessed.isNotEmpty() && guessed != "UTF-8" && guessed != "ASCII")
        candidates.addIfNotAlreadyThere (guessed);

    // Characters in UTF-8 among bytes that are not: a file put together from two sources, whose
    // UTF-8 was meant as UTF-8.
    const auto mixed = LegacyEncoding::holdsUtf8 (bytes, size);

    if (mixed)
        candidates.add (LegacyEncoding::utf8WithWindows1252);

    for (int i = 0; i < candidates.size(); ++i)
    {
        const auto& encoding = candidates[i];

        if (const auto text = LegacyEncoding::decodeAs (encoding, bytes, sample))
        {
            const auto oddities = LyricPlausibility::oddities (*text) + rareCharacters (encoding, bytes, sample);

            // A reading in which a quarter of the characters beyond ASCII are odd is no reading
            // at all: the bytes are not text in that encoding.
            if (oddities > 1 && oddities * 4 > charactersBeyondAscii (*text))
                continue;

            // uchardet's guess counts most where it is good at it.
            auto preference = encoding == guessed && ! readsAsLatin (*text) ? -1 : i;

            if (encoding == LegacyEncoding::utf8WithWindows1252)
                preference = -2;

            readings.push_back ({ { encoding, oddities }, preference });
        }
    }

    std::stable_sort (readings.begin(), readings.end(), [] (const Reading& a, const Reading& b) {
        return a.candidate.oddities != b.candidate.oddities ? a.candidate.oddities < b.candidate.oddities : a.preference < b.preference;
    });

    std::vector<Candidate> ranked;

    for (const auto& reading : readings)
        ranked.push_back (reading.candidate);

    return ranked;
}
