#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

/**
    Asks fontconfig, as GTK and Qt programs do, which installed font file draws a family or a
    character.

    JUCE finds typefaces by scanning font folders itself; fontconfig knows every font the
    system has (collections included) and which characters each one covers. All calls are
    thread-safe; fontconfig is read once, on the first call.
*/
class SystemFontMatcher
{
public:
    /** A face in a font file: the file and the face's index in it. */
    struct Face
    {
        juce::String file;
        int index = 0;

        bool operator== (const Face& other) const { return file == other.file && index == other.index; }
    };

    /** The face fontconfig holds for exactly this family and style, if it knows it. */
    static std::optional<Face> findFace (const juce::String& family, const juce::String& style);

    /** Whether the face has a glyph for the character, as its character map says. */
    static bool faceCovers (const Face& face, juce::juce_wchar character);

    /** The face fontconfig picks to draw a character that a family lacks, as close to the family
        and style as it can; nothing if no installed font has the character. */
    static std::optional<Face> findFaceFor (juce::juce_wchar character, const juce::String& family, const juce::String& style);

    /** Whether any installed font has a glyph for the character, as the fonts' character maps
        say; the maps are merged on the first call. */
    static bool anyFontHas (juce::juce_wchar character);

    /** The families fontconfig knows, including those JUCE's own scan misses. */
    static juce::StringArray findAllFamilies();

    /** A face as fontconfig's cache describes it: its first family and style name (those
        FreeType gives), whether it is drawn from outlines (FreeType's "scalable") and whether
        it is a variable font or one of its named instances. */
    struct ListedFace
    {
        Face face;
        juce::String family, style;
        bool outline = false, variable = false;
    };

    /** Every face in `fontFolders`, read from the caches fontconfig keeps in `cacheFolders`
        without opening a font file (a folder whose cache is missing or stale is read again);
        nothing when fontconfig cannot be loaded. Only these folders are read, none of the
        system's rules: far quicker than loading fontconfig's whole configuration. */
    static std::optional<std::vector<ListedFace>> listFacesIn (const juce::StringArray& fontFolders, const juce::StringArray& cacheFolders);
};
