#pragma once

#include "FontFaceSources.h"
#include "SystemFontMatcher.h"

#include <mutex>
#include <optional>
#include <vector>

/**
    The font faces JUCE 7's Linux typeface list holds (FontFaceSources finds them as JUCE
    does), kept in JUCE's order and picked among as JUCE picks, so that a font resolves to the
    very face JUCE would draw it with.

    JUCE keeps its list and the files in it private, and makes it by opening every font file.
    The plug-in's windows resolve their fonts here instead, from fontconfig's cache, so a
    window's first text costs the same however many fonts are installed.
*/
class FontFileScan
{
public:
    /** A font's family and style as JUCE names its typeface, and the face that draws it. */
    struct Resolved
    {
        juce::String family;
        juce::String style;
        SystemFontMatcher::Face face;
    };

    /** Where the faces are read from: fontconfig's cache, or every font file, as JUCE reads them. */
    using Source = FontFaceSources::Source;

    /** The scan of this process, made on the first call from fontconfig's cache (from the files
        where fontconfig cannot be loaded). Thread-safe. */
    static const FontFileScan& get();

    /** A scan of its own from one source, so that the two can be compared. */
    explicit FontFileScan (Source source);

    /** What JUCE makes of a font's family and style: a default family name such as
        "<Sans-Serif>" becomes the installed family JUCE picks for it, a style the family lacks
        becomes its first style, and the first face of that family and style draws it. Nothing
        if no face has the family. */
    std::optional<Resolved> resolve (const juce::String& family, const juce::String& style) const;

    /** Every family, sorted as juce::Font::findAllTypefaceNames lists them. */
    juce::StringArray getFamilies() const;

    /** Every face in JUCE's order, a line each: its family, style, file, index and whether it
        is monospaced. */
    juce::StringArray describeFaces() const;

private:
    struct KnownFace
    {
        juce::File file;
        int index = 0;
        juce::String family;
        juce::String style;
        int styleRank = 0;
        bool sansSerif = false;

        /** FreeType's fixed-width flag, which fontconfig's cache lacks: read from the file
            only where it decides something. */
        mutable std::optional<bool> monospaced;
    };

    struct OtherDefaults
    {
        juce::String serif, monospaced;
    };

    static KnownFace makeFace (const juce::File& file, int index, const juce::String& family, const juce::String& style,
                               std::optional<bool> monospaced);
    static bool inJucesOrder (const KnownFace& a, const KnownFace& b);
    static void readFixedWidthFlag (const KnownFace& face, const FontFaceSources::FixedWidthFlags& flags);
    const OtherDefaults& otherDefaults() const;
    juce::StringArray stylesOf (const juce::String& family) const;
    const KnownFace* match (const juce::String& family, const juce::String& style) const;
    juce::String realFamilyName (const juce::String& family) const;

    std::vector<KnownFace> faces;
    juce::String defaultSans;
    mutable std::mutex flagsLock;
    mutable std::once_flag otherDefaultsFound;
    mutable OtherDefaults foundDefaults;
};
