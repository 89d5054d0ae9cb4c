#include "LyricPlausibility.h"

#include <algorithm>
#include <vector>

namespace
{
using juce::juce_wchar;

enum class Script
{
    none,
    latin,
    greek,
    cyrillic,
    hebrew,
    arabic,
    thai,
    hangul,
    cjk
};

bool inRange (juce_wchar c, juce_wchar first, juce_wchar last) noexcept
{
    return c >= first && c <= last;
}

/** The script of a letter, none for anything else. Han and kana are one script, as Japanese
    writes them together. */
Script letterScript (juce_wchar c) noexcept
{
    if (inRange (c, 'a', 'z') || inRange (c, 'A', 'Z'))
        return Script::latin;

    if (c < 0xc0)
        return Script::none;

    if ((c <= 0x24f && c != 0xd7 && c != 0xf7) || inRange (c, 0x1e00, 0x1eff))
        return Script::latin;

    if (c == 0x386 || (inRange (c, 0x388, 0x3ff) && c != 0x37e && c != 0x387) || inRange (c, 0x1f00, 0x1fff))
        return Script::greek;

    if (inRange (c, 0x400, 0x481) || inRange (c, 0x48a, 0x52f))
        return Script::cyrillic;

    if (inRange (c, 0x5d0, 0x5ea))
        return Script::hebrew;

    if (inRange (c, 0x620, 0x64a) || inRange (c, 0x66e, 0x6d3) || inRange (c, 0x6fa, 0x6ff) || inRange (c, 0xfb50, 0xfdff) || inRange (c, 0xfe70, 0xfefc))
        return Script::arabic;

    if (inRange (c, 0xe01, 0xe30) || inRange (c, 0xe32, 0xe33) || inRange (c, 0xe40, 0xe46))
        return Script::thai;

    if (inRange (c, 0xac00, 0xd7a3) || inRange (c, 0x1100, 0x11ff) || inRange (c, 0x3131, 0x318e))
        return Script::hangul;

    if (inRange (c, 0x3041, 0x3096) || inRange (c, 0x309d, 0x30fa) || inRange (c, 0x30fc, 0x30ff) || inRange (c, 0x31f0, 0x31ff)
        || inRange (c, 0xff66, 0xff9d) || inRange (c, 0x3400, 0x4dbf) || inRange (c, 0x4e00, 0x9fff) || inRange (c, 0xf900, 0xfaff)
        || inRange (c, 0x20000, 0x2ffff) || c == 0x3005 || c == 0x3007)
        return Script::cjk;

    return Script::none;
}

/** A mark that sits on the letter before it. */
bool isMark (juce_wchar c) noexcept
{
    return inRange (c, 0x300, 0x36f) || inRange (c, 0x591, 0x5bd) || c == 0x5bf || inRange (c, 0x5c1, 0x5c2) || inRange (c, 0x5c4, 0x5c5)
           || c == 0x5c7 || inRange (c, 0x64b, 0x65f) || c == 0x670 || inRange (c, 0x6d6, 0x6ed) || c == 0xe31 || inRange (c, 0xe34, 0xe3a)
           || inRange (c, 0xe47, 0xe4e) || inRange (c, 0x3099, 0x309a) || inRange (c, 0xff9e, 0xff9f);
}

bool isThaiConsonant (juce_wchar c) noexcept
{
    return inRange (c, 0xe01, 0xe2e);
}

bool isThaiLeadingVowel (juce_wchar c) noexcept
{
    return inRange (c, 0xe40, 0xe44);
}

bool isHan (juce_wchar c) noexcept
{
    return inRange (c, 0x3400, 0x4dbf) || inRange (c, 0x4e00, 0x9fff) || inRange (c, 0xf900, 0xfaff) || inRange (c, 0x20000, 0x2ffff);
}

bool isBlank (juce_wchar c) noexcept
{
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0xa0;
}

/** What a wrong decoding makes and people do not write: controls, private characters, the
    replacement character (counted three times), and symbols that lyrics hardly hold. */
int symbolOddity (juce_wchar c) noexcept
{
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || inRange (c, 0x7f, 0x9f) || inRange (c, 0xe000, 0xf8ff) || c >= 0xfff0)
        return 3;

    if (c < 0xa0)
        return 0;

    switch (c)
    {
        case 0xa2:
        case 0xa4:
        case 0xa6:
        case 0xa7:
        case 0xa8:
        case 0xaa:
        case 0xac:
        case 0xad:
        case 0xaf:
        case 0xb1:
        case 0xb2:
        case 0xb3:
        case 0xb4:
        case 0xb5:
        case 0xb6:
        case 0xb8:
        case 0xb9:
        case 0xba:
        case 0xbc:
        case 0xbd:
        case 0xbe:
        case 0xd7:
        case 0xf7:
        case 0x384:
        case 0x385:
        case 0x2020:
        case 0x2021:
        case 0x2030:
        case 0x2039:
        case 0x203a:
            return 1;
        default:
            break;
    }

    return (inRange (c, 0x2c2, 0x2df) || inRange (c, 0x2190, 0x23ff) || inRange (c, 0x2500, 0x25ff)) ? 1 : 0;
}

/** Punctuation written between two letters of a word: apostrophes, hyphens, middle dots. */
bool belongsInAWord (juce_wchar c) noexcept
{
    return c == 0x2019 || c == 0x2018 || c == 0x2bc || c == 0x2010 || c == 0x2011 || c == 0xb7 || c == 0x30fb;
}

/** Small and capital letters of the scripts that have them. */
bool isExtendedCapital (juce_wchar c) noexcept
{
    if (c == 0x178)
        return true;

    if (inRange (c, 0x100, 0x137) || inRange (c, 0x14a, 0x177))
        return c % 2 == 0;

    return (inRange (c, 0x139, 0x148) || inRange (c, 0x179, 0x17e)) && c % 2 == 1;
}

bool isUpper (juce_wchar c) noexcept
{
    return inRange (c, 'A', 'Z') || (inRange (c, 0xc0, 0xde) && c != 0xd7) || inRange (c, 0x400, 0x42f) || inRange (c, 0x391, 0x3a9)
           || c == 0x386 || inRange (c, 0x388, 0x38f) || isExtendedCapital (c);
}

bool isLower (juce_wchar c) noexcept
{
    if (inRange (c, 'a', 'z') || inRange (c, 0xdf, 0xff) || inRange (c, 0x430, 0x45f) || inRange (c, 0x3ac, 0x3ce))
        return c != 0xf7;

    return inRange (c, 0x100, 0x17f) && ! isExtendedCapital (c);
}

/** The small letter of a Latin letter beyond ASCII, as the alphabets below are written. */
juce_wchar smallLatin (juce_wchar c) noexcept
{
    if (inRange (c, 0xc0, 0xde) && c != 0xd7)
        return c + 0x20;

    if (c == 0x178)
        return 0xff;

    if (isExtendedCapital (c) || ((inRange (c, 0x218, 0x21b) || inRange (c, 0x1e00, 0x1eff)) && c % 2 == 0))
        return c + 1;

    return c;
}

bool isGreekTonos (juce_wchar c) noexcept
{
    return c == 0x386 || inRange (c, 0x388, 0x38a) || c == 0x38c || inRange (c, 0x38e, 0x390) || inRange (c, 0x3ac, 0x3af) || c == 0x3b0
           || inRange (c, 0x3cc, 0x3ce);
}

bool isHebrewFinal (juce_wchar c) noexcept
{
    return c == 0x5da || c == 0x5dd || c == 0x5df || c == 0x5e3 || c == 0x5e5;
}

/** The letters beyond ASCII of a Latin-script language, and whether lyrics are commonly
    written in it. */
struct Alphabet
{
    std::vector<juce_wchar> letters;
    bool common = true;
};

/** The letters beyond ASCII that Latin-script languages write, each language's together. */
const std::vector<Alphabet>& latinAlphabets()
{
    static const auto alphabets = [] {
        // The languages after the first few of them: the others are written far more often.
        constexpr size_t firstRare = 16;
        const char* const letters[] = {
            "\xc3\xa0\xc3\xa2\xc3\xa6\xc3\xa7\xc3\xa9\xc3\xa8\xc3\xaa\xc3\xab\xc3\xae\xc3\xaf\xc3\xb4\xc5\x93\xc3\xb9\xc3\xbb\xc3\xbc\xc3\xbf", // French
            "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f", // German
            "\xc3\xa1\xc3\xa9\xc3\xad\xc3\xb1\xc3\xb3\xc3\xba\xc3\xbc", // Spanish
            "\xc3\xa3\xc3\xb5\xc3\xa1\xc3\xa2\xc3\xa0\xc3\xaa\xc3\xa9\xc3\xad\xc3\xb3\xc3\xb4\xc3\xba\xc3\xa7", // Portuguese
            "\xc3\xa0\xc3\xa8\xc3\xa9\xc3\xac\xc3\xad\xc3\xae\xc3\xb2\xc3\xb3\xc3\xb9\xc3\xba", // Italian
            "\xc3\xa0\xc3\xa7\xc3\xa8\xc3\xa9\xc3\xad\xc3\xaf\xc3\xb2\xc3\xb3\xc3\xba\xc3\xbc", // Catalan
            "\xc3\xa9\xc3\xa8\xc3\xab\xc3\xaf\xc3\xb6\xc3\xbc\xc3\xa1\xc3\xb3\xc3\xba", // Dutch
            "\xc3\xa5\xc3\xa6\xc3\xb8\xc3\xa9\xc3\xb3\xc3\xb4\xc3\xa8", // Danish and Norwegian
            "\xc3\xa5\xc3\xa4\xc3\xb6\xc3\xa9\xc3\xbc\xc5\xa1\xc5\xbe", // Swedish and Finnish
            "\xc3\xa1\xc4\x8d\xc4\x8f\xc3\xa9\xc4\x9b\xc3\xad\xc5\x88\xc3\xb3\xc5\x99\xc5\xa1\xc5\xa5\xc3\xba\xc5\xaf\xc3\xbd\xc5\xbe", // Czech
            "\xc3\xa1\xc3\xa4\xc4\x8d\xc4\x8f\xc3\xa9\xc3\xad\xc4\xba\xc4\xbe\xc5\x88\xc3\xb3\xc3\xb4\xc5\x95\xc5\xa1\xc5\xa5\xc3\xba\xc3\xbd\xc5\xbe", // Slovak
            "\xc4\x85\xc4\x87\xc4\x99\xc5\x82\xc5\x84\xc3\xb3\xc5\x9b\xc5\xba\xc5\xbc", // Polish
            "\xc3\xa1\xc3\xa9\xc3\xad\xc3\xb3\xc3\xb6\xc5\x91\xc3\xba\xc3\xbc\xc5\xb1", // Hungarian
            "\xc4\x8d\xc4\x87\xc4\x91\xc5\xa1\xc5\xbe", // Croatian, Bosnian, Slovene
            "\xc4\x83\xc3\xa2\xc3\xae\xc8\x99\xc5\x9f\xc8\x9b\xc5\xa3", // Romanian
            "\xc3\xa7\xc4\x9f\xc4\xb1\xc3\xb6\xc5\x9f\xc3\xbc\xc3\xa2\xc3\xae\xc3\xbb", // Turkish
            "\xc3\xa1\xc3\xb0\xc3\xa9\xc3\xad\xc3\xb3\xc3\xba\xc3\xbd\xc3\xbe\xc3\xa6\xc3\xb6", // Icelandic
            "\xc3\xa7\xc3\xab", // Albanian
            "\xc4\x81\xc4\x8d\xc4\x93\xc4\xa3\xc4\xab\xc4\xb7\xc4\xbc\xc5\x86\xc5\xa1\xc5\xab\xc5\xbe", // Latvian
            "\xc4\x85\xc4\x8d\xc4\x99\xc4\x97\xc4\xaf\xc5\xa1\xc5\xb3\xc5\xab\xc5\xbe", // Lithuanian
            "\xc3\xa4\xc3\xb6\xc3\xb5\xc3\xbc\xc5\xa1\xc5\xbe", // Estonian
        };

        std::vector<Alphabet> result;

        for (const auto* alphabet : letters)
        {
            Alphabet set;
            set.common = result.size() < firstRare;

            for (auto p = juce::CharPointer_UTF8 (alphabet); ! p.isEmpty();)
                set.letters.push_back (p.getAndAdvance());

            result.push_back (std::move (set));
        }

        return result;
    }();

    return alphabets;
}

/** What is known of the word being read. */
struct Word
{
    unsigned scripts = 0;
    bool hadSmall = false;
    int capitalsAfterSmall = 0;
    int tonos = 0;
    bool finalFormInside = false;
    juce_wchar last = 0;

    int oddities() const noexcept
    {
        const auto mixed = (scripts & (scripts - 1)) != 0;
        return (mixed ? 1 : 0) + capitalsAfterSmall + (tonos > 1 ? 1 : 0) + (finalFormInside ? 1 : 0);
    }
};
} // namespace

int LyricPlausibility::oddities (const juce::String& text)
{
    int found = 0;

    // How often each Latin letter beyond ASCII occurs, by its small letter.
    std::vector<std::pair<juce_wchar, int>> latinLetters;
    const auto countLatin = [&latinLetters] (juce_wchar c) {
        for (auto& [letter, count] : latinLetters)
            if (letter == c)
            {
                ++count;
                return;
            }

        latinLetters.emplace_back (c, 1);
    };

    Word word;
    juce_wchar previous = 0, beforePrevious = 0;
    auto marksInARow = 0;
    auto blankAfterHan = false;

    const auto endWord = [&] {
        found += word.oddities();
        word = {};
    };

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const auto script = letterScript (c);
        const auto mark = isMark (c);

        found += symbolOddity (c);

        // A space between two ideographs, which the scripts that use them do not put there.
        if (isHan (c) && blankAfterHan)
            ++found;

        blankAfterHan = isBlank (c) ? (blankAfterHan || isHan (previous)) : false;

        // A mark sits on a letter; a Thai vowel written first stands before a consonant.
        marksInARow = mark ? marksInARow + 1 : 0;

        if (mark && (letterScript (previous) == Script::none && ! isMark (previous)))
            ++found;
        else if (marksInARow > 3)
            ++found;

        if (isThaiLeadingVowel (previous) && ! isThaiConsonant (c))
            ++found;

        // Punctuation or a symbol between two letters of the scripts that write words apart.
        if (script != Script::none && script != Script::cjk && previous >= 0x80 && letterScript (previous) == Script::none && ! isMark (previous)
            && ! isBlank (previous) && ! belongsInAWord (previous))
        {
            const auto before = letterScript (beforePrevious);

            if (before != Script::none && before != Script::cjk)
                ++found;
        }

        if (script != Script::none)
        {
            word.scripts |= 1u << (unsigned) script;

            // Each capital straight after a small letter.
            if (isUpper (c) && word.hadSmall)
                ++word.capitalsAfterSmall;

            word.hadSmall = isLower (c);
            word.tonos += isGreekTonos (c) ? 1 : 0;

            if ((word.last == 0x3c2 || isHebrewFinal (word.last)) && script == letterScript (word.last))
                word.finalFormInside = true;

            word.last = c;

            if (script == Script::latin && c >= 0x80)
                countLatin (smallLatin (c));
        }
        else if (! mark)
        {
            endWord();
        }

        beforePrevious = previous;
        previous = c;
    }

    endWord();

    // Accented letters that no one language writes together; where only a language lyrics are
    // seldom written in has them all, one more, so that of two readings otherwise even the one
    // in a commoner language wins.
    auto total = 0;

    for (const auto& [letter, count] : latinLetters)
        total += count;

    const auto coveredBy = [&latinLetters] (const Alphabet& alphabet) {
        auto covered = 0;

        for (const auto& [letter, count] : latinLetters)
            if (std::find (alphabet.letters.begin(), alphabet.letters.end(), letter) != alphabet.letters.end())
                covered += count;

        return covered;
    };

    auto bestCovered = 0;

    for (const auto& alphabet : latinAlphabets())
        bestCovered = std::max (bestCovered, coveredBy (alphabet));

    auto bestIsCommon = false;

    for (const auto& alphabet : latinAlphabets())
        bestIsCommon = bestIsCommon || (alphabet.common && coveredBy (alphabet) == bestCovered);

    return found + total - bestCovered + (total > 0 && ! bestIsCommon ? 1 : 0);
}
