/*
 * Writes a one-line notice about the first character in a text that no installed font has, naming
 * its script and a package to install where the tables below know it. One overload takes the font
 * check from its caller. The other asks the system's fonts and lets a failure to load the text
 * libraries take precedence.
 */
#include "MissingFontNotice.h"

#include "SystemFontMatcher.h"
#include "TextLibraries.h"

#include <hb.h>

#include <set>

namespace
{
struct Script
{
    hb_script_t script;
    const char* name;
};

// Scripts of Chinese, Japanese and Korean, whose fonts come in Noto's CJK package; every other
// script Noto draws comes in its core package.
const Script cjkScripts[] = {
    { HB_SCRIPT_HAN, "Chinese characters" },
    { HB_SCRIPT_HIRAGANA, "Japanese" },
    { HB_SCRIPT_KATAKANA, "Japanese" },
    { HB_SCRIPT_HANGUL, "Korean" },
    { HB_SCRIPT_BOPOMOFO, "Bopomofo" },
};

// Scripts in neither table still get a notice, with their code point and script tag instead of a
// name.
const Script otherScripts[] = {
    { HB_SCRIPT_ARABIC, "Arabic" },
    { HB_SCRIPT_ARMENIAN, "Armenian" },
    { HB_SCRIPT_BENGALI, "Bengali" },
    { HB_SCRIPT_CYRILLIC, "Cyrillic" },
    { HB_SCRIPT_DEVANAGARI, "Devanagari (Hindi)" },
    { HB_SCRIPT_ETHIOPIC, "Ethiopic" },
    { HB_SCRIPT_GEORGIAN, "Georgian" },
    { HB_SCRIPT_GREEK, "Greek" },
    { HB_SCRIPT_GUJARATI, "Gujarati" },
    { HB_SCRIPT_GURMUKHI, "Gurmukhi" },
    { HB_SCRIPT_HEBREW, "Hebrew" },
    { HB_SCRIPT_KANNADA, "Kannada" },
    { HB_SCRIPT_KHMER, "Khmer" },
    { HB_SCRIPT_LAO, "Lao" },
    { HB_SCRIPT_MALAYALAM, "Malayalam" },
    { HB_SCRIPT_MYANMAR, "Myanmar" },
    { HB_SCRIPT_SINHALA, "Sinhala" },
    { HB_SCRIPT_TAMIL, "Tamil" },
    { HB_SCRIPT_TELUGU, "Telugu" },
    { HB_SCRIPT_THAI, "Thai" },
    { HB_SCRIPT_TIBETAN, "Tibetan" },
};

// The array's size is deduced, so one function searches both tables. Null means the script is not
// listed.
template <size_t size>
const char* nameIn (const Script (&scripts)[size], hb_script_t script)
{
    for (const auto& s : scripts)
        if (s.script == script)
            return s.name;

    return nullptr;
}
} // namespace

juce::String MissingFontNotice::describe (const juce::String& text, const FontCheck& anyFontHas)
{
    // Each distinct character is checked once, however often the text repeats it. The font check
    // comes last in the condition because it is the costly part.
    std::set<juce::juce_wchar> asked;

    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        const auto c = t.getAndAdvance();

        // Blanks, controls and ASCII are drawn by any font the system has.
        if (c < 0x80 || juce::CharacterFunctions::isWhitespace (c) || ! asked.insert (c).second || anyFontHas (c))
            continue;

        // Without HarfBuzz the script cannot be looked up, so only the code point is named, padded
        // to four digits: 0xe01 becomes U+0E01.
        if (! TextLibraries::available ({ TextLibraries::harfbuzz }))
            return "No installed font has U+" + juce::String::toHexString ((int) c).toUpperCase().paddedLeft ('0', 4);

        const auto script = hb_unicode_script (hb_unicode_funcs_get_default(), (hb_codepoint_t) c);

        if (const auto* name = nameIn (cjkScripts, script))
            return "No installed font has " + juce::String (name) + ": install fonts-noto-cjk";

        if (const auto* name = nameIn (otherScripts, script))
            return "No installed font has " + juce::String (name) + ": install fonts-noto-core";

        // hb_tag_to_string writes four characters and no terminator; the zeroed fifth one ends the
        // string.
        char tag[5] {};
        hb_tag_to_string (hb_script_to_iso15924_tag (script), tag);
        const auto code = "U+" + juce::String::toHexString ((int) c).toUpperCase().paddedLeft ('0', 4);

        // These values name no writing system, so there is no package to suggest.
        if (script == HB_SCRIPT_UNKNOWN || script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED)
            return "No installed font has " + code;

        return "No installed font has " + code + " (script " + juce::String (tag) + "): try fonts-noto-core";
    }

    return {};
}

juce::String MissingFontNotice::describe (const juce::String& text)
{
    // Asked before failure() is read, because this call may itself be the first to try a library.
    const auto missingFonts = describe (text, [] (juce::juce_wchar c) { return SystemFontMatcher::anyFontHas (c); });

    // Text JUCE draws alone reads right in every Latin script; any other character may need the
    // text libraries, which a notice says are missing once one could not be loaded.
    if (const auto failure = TextLibraries::failure(); ! failure.empty())
        for (auto t = text.getCharPointer(); ! t.isEmpty();)
            if (t.getAndAdvance() >= 0x80)
                return "Text libraries: " + juce::String (failure) + ", some scripts show plainly";

    // With a failure recorded, only pure ASCII text gets here, and for that the notice is empty.
    return missingFonts;
}
