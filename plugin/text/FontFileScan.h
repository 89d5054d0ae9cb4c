#pragma once

#include "SystemFontMatcher.h"

#include <optional>
#include <vector>

/**
    The font faces JUCE 7's Linux typeface list holds, found as JUCE finds them (the folders
    fonts.conf names, the kinds of file JUCE reads, FreeType's names) and kept in JUCE's order,
    so that a font resolves to the very face JUCE would draw it with.

    JUCE keeps its list and the files in it private. The plug-in's windows resolve their fonts
    here instead of through JUCE, so the font folders are scanned once, and a face's file is
    known without loading fontconfig's configuration, which is left for characters that need a
    fallback.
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

    /** The scan of this process, made on the first call. Thread-safe. */
    static const FontFileScan& get();

    /** What JUCE makes of a font's family and style: a default family name such as
        "<Sans-Serif>" becomes the installed family JUCE picks for it, a style the family lacks
        becomes its first style, and the first face of that family and style draws it. Nothing
        if no face has the family. */
    std::optional<Resolved> resolve (const juce::String& family, const juce::String& style) const;

    /** Every family, sorted as juce::Font::findAllTypefaceNames lists them. */
    juce::StringArray getFamilies() const;

private:
    struct KnownFace
    {
        juce::File file;
        int index = 0;
        juce::String family;
        juce::String style;
        bool monospaced = false;
        bool sansSerif = false;
    };

    FontFileScan();

    void scan (const juce::File& file, void* library);
    juce::StringArray stylesOf (const juce::String& family) const;
    const KnownFace* match (const juce::String& family, const juce::String& style) const;
    juce::String realFamilyName (const juce::String& family) const;

    std::vector<KnownFace> faces;
    juce::String defaultSans, defaultSerif, defaultMonospaced;
};
