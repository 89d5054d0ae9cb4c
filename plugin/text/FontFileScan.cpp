// Follows JUCE 7.0.5's Linux font list (juce_graphics/native/juce_linux_Fonts.cpp: the font
// folders read from fonts.conf; juce_freetype_Fonts.cpp, FTTypefaceList: the kinds of file, the
// names and the order of faces), so that a family resolves to the face JUCE itself would pick. JUCE is (c) Raw Material Software Limited, used
// here under the GPL v3, as this project is.

#include "FontFileScan.h"

#include <array>
#include <set>
#include <tuple>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
// Three sources are tried in turn, each only if the one before gave no folder: the environment
// variable, the fontconfig files, then a fixed X11 path.
juce::StringArray fontDirectories()
{
    juce::StringArray directories;
    // Folders are separated by semicolons or commas, and naming even one here keeps the
    // configuration files from being read.
    directories.addTokens (juce::SystemStats::getEnvironmentVariable ("JUCE_FONT_PATH", {}), ";,", "");
    directories.removeEmptyStrings (true);

    if (directories.isEmpty())
    {
        for (const auto* path : { "/etc/fonts/fonts.conf", "/usr/share/fonts/fonts.conf",
                                  "/usr/local/etc/fonts/fonts.conf", "/usr/share/defaults/fonts/fonts.conf" })
        {
            const auto config = juce::parseXML (juce::File (path));

            if (config == nullptr)
                continue;

            for (auto* element : config->getChildWithTagNameIterator ("dir"))
            {
                auto directory = element->getAllSubText().trim();

                if (directory.isEmpty())
                    continue;

                // A folder marked this way is relative to the user's data folder: "fonts" becomes
                // ~/.local/share/fonts when XDG_DATA_HOME is unset or blank. juce::File expands
                // the tilde.
                if (element->getStringAttribute ("prefix") == "xdg")
                {
                    auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});

                    if (dataHome.trimStart().isEmpty())
                        dataHome = "~/.local/share";

                    directory = juce::File (dataHome).getChildFile (directory).getFullPathName();
                }

                directories.add (directory);
            }

            // The first file that parses is the only one used, even if it names no folder.
            break;
        }
    }

    if (directories.isEmpty())
        directories.add ("/usr/X11R6/lib/X11/fonts");

    // Paths are compared with case, as Linux does. A folder left in twice would be scanned twice
    // and its faces listed twice.
    directories.removeDuplicates (false);
    return directories;
}

// Only the name decides, so "DejaVu Sans Mono" counts as sans serif as well as monospaced when its
// face has the fixed-width flag.
bool isSansSerifFamily (const juce::String& family)
{
    for (const auto* name : { "Sans", "Verdana", "Arial", "Ubuntu" })
        if (family.containsIgnoreCase (name))
            return true;

    return false;
}

// Regular styles first, then bold, then italic, then the rest.
int styleRank (const juce::String& style)
{
    if (style == "Regular")
        return 0;

    if (style == "Roman")
        return 1;

    if (style == "Book")
        return 2;

    // Bold is tested before italic, so "Bold Italic" ranks 3 and sorts ahead of "Italic" at 4.
    if (style.containsIgnoreCase ("Bold"))
        return 3;

    if (style.containsIgnoreCase ("Italic"))
        return 4;

    return 5;
}

// Each pass goes through all the choices before the next, looser one begins: an equal name, then a
// name starting with the choice, then one containing it. With "Verdana Pro" and "DejaVu Sans"
// installed, "DejaVu Sans" wins as an exact match although Verdana comes earlier in the choices.
// If nothing matches, the first name is taken, or an empty string when there are no names.
template <typename Choices>
juce::String pickBest (const juce::StringArray& names, const Choices& choices)
{
    for (const auto* choice : choices)
        if (names.contains (choice, true))
            return choice;

    for (const auto* choice : choices)
        for (const auto& name : names)
            if (name.startsWithIgnoreCase (choice))
                return name;

    for (const auto* choice : choices)
        for (const auto& name : names)
            if (name.containsIgnoreCase (choice))
                return name;

    return names[0];
}
} // namespace

const FontFileScan& FontFileScan::get()
{
    // C++ initialises a local static once even if threads arrive together, and the scan is const
    // afterwards, so readers need no lock.
    static const FontFileScan scan;
    return scan;
}

FontFileScan::FontFileScan()
{
    FT_Library library = nullptr;

    // Without FreeType the list stays empty, and resolve() then finds nothing for any family.
    if (FT_Init_FreeType (&library) != 0)
        return;

    // getChildFile() returns an absolute path as it is, so the working directory matters only for
    // relative entries. Subfolders are searched too.
    for (const auto& directory : fontDirectories())
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File::getCurrentWorkingDirectory().getChildFile (directory), true))
            if (entry.getFile().hasFileExtension ("ttf;pfb;pcf;otf"))
                scan (entry.getFile(), library);

    FT_Done_FreeType (library);

    // JUCE's order: by family, regular styles first, then the file with the lowest face index.
    std::sort (faces.begin(), faces.end(), [] (const KnownFace& a, const KnownFace& b) {
        // The path comes last to settle ties, so that faces with the same names sort the same way
        // whatever order the folders gave them in. The strings are held by reference, which avoids
        // copying them at each comparison.
        const auto key = [] (const KnownFace& f) {
            return std::tuple<const juce::String&, int, const juce::String&, bool, bool, int, const juce::String&> (
                f.family, styleRank (f.style), f.style, f.sansSerif, f.monospaced, f.index, f.file.getFullPathName());
        };
        return key (a) < key (b);
    });

    // Each kind's families in the faces' order, each once.
    juce::StringArray sans, serif, monospaced;
    // The kind is part of the key because one family may belong to both the sans serif and the
    // monospaced list.
    std::set<std::pair<int, juce::String>> listed;

    const auto list = [&listed] (juce::StringArray& names, int kind, const juce::String& family) {
        if (listed.emplace (kind, family).second)
            names.add (family);
    };

    for (const auto& face : faces)
    {
        if (face.sansSerif)
            list (sans, 0, face.family);

        if (face.monospaced)
            list (monospaced, 1, face.family);

        // There is no test for serifs: a face that is neither sans serif nor monospaced counts as
        // serif.
        if (! (face.sansSerif || face.monospaced))
            list (serif, 2, face.family);
    }

    // The faces must be sorted by now, since pickBest() takes the earliest family among equal
    // matches.
    defaultSans = pickBest (sans, std::array { "Verdana", "Bitstream Vera Sans", "Luxi Sans", "Liberation Sans", "DejaVu Sans", "Sans" });
    defaultSerif = pickBest (serif, std::array { "Bitstream Vera Serif", "Times", "Nimbus Roman", "Liberation Serif", "DejaVu Serif", "Serif" });
    defaultMonospaced = pickBest (monospaced, std::array { "DejaVu Sans Mono", "Bitstream Vera Sans Mono", "Sans Mono", "Liberation Mono",
                                                           "Courier", "DejaVu Mono", "Mono" });
}

void FontFileScan::scan (const juce::File& file, void* ftLibrary)
{
    auto* library = static_cast<FT_Library> (ftLibrary);
    // The true count is known only once face 0 is open. If that fails, the count stays at 1 and
    // the file is left after one attempt; a later face that fails is just skipped.
    FT_Long count = 1;

    for (FT_Long index = 0; index < count; ++index)
    {
        FT_Face face = nullptr;

        if (FT_New_Face (library, file.getFullPathName().toRawUTF8(), index, &face) != 0)
            continue;

        if (index == 0)
            count = face->num_faces;

        // Names read as JUCE reads them, so that they compare equal to JUCE's.
        if ((face->face_flags & FT_FACE_FLAG_SCALABLE) != 0)
        {
            const juce::String family (face->family_name);
            faces.push_back ({ file, (int) index, family, juce::String (face->style_name),
                               (face->face_flags & FT_FACE_FLAG_FIXED_WIDTH) != 0, isSansSerifFamily (family) });
        }

        // Only the names and flags are kept, so the face is closed before the next one opens.
        FT_Done_Face (face);
    }
}

juce::String FontFileScan::realFamilyName (const juce::String& family) const
{
    if (family == juce::Font::getDefaultSansSerifFontName())
        return defaultSans;

    if (family == juce::Font::getDefaultSerifFontName())
        return defaultSerif;

    if (family == juce::Font::getDefaultMonospacedFontName())
        return defaultMonospaced;

    return family;
}

// The styles come in the order of the sorted faces, so the first is the most regular one the
// family has; resolve() relies on that.
juce::StringArray FontFileScan::stylesOf (const juce::String& family) const
{
    juce::StringArray styles;

    for (const auto& face : faces)
        if (face.family == family)
            styles.addIfNotAlreadyThere (face.style);

    return styles;
}

// The family must match with case, while the style ignores case and an empty one accepts any face.
// The pointer leads into faces, which does not change after construction.
const FontFileScan::KnownFace* FontFileScan::match (const juce::String& family, const juce::String& style) const
{
    for (const auto& face : faces)
        if (face.family == family && (style.isEmpty() || face.style.equalsIgnoreCase (style)))
            return &face;

    return nullptr;
}

std::optional<FontFileScan::Resolved> FontFileScan::resolve (const juce::String& family, const juce::String& style) const
{
    const auto realFamily = realFamilyName (family);
    const auto styles = stylesOf (realFamily);
    // A family with "Regular" and "Bold" asked for "Light" gives "Regular". An unknown family has
    // no styles, so this becomes an empty string.
    const auto realStyle = styles.contains (style) ? style : styles[0];

    const auto* found = match (realFamily, realStyle);

    if (found == nullptr)
        found = match (realFamily, "Regular");

    if (found == nullptr)
        found = match (realFamily, {});

    // This is reached when no face has the family. The look-and-feel then takes JUCE's typeface,
    // and fontconfig is asked for the face.
    if (found == nullptr)
        return {};

    // The style returned is the one settled on, which may differ from the one asked for.
    return Resolved { realFamily, realStyle, { found->file.getFullPathName(), found->index } };
}

juce::StringArray FontFileScan::getFamilies() const
{
    // A family occurs once per face; the set drops the repeats and sorts the names.
    std::set<juce::String> families;

    for (const auto& face : faces)
        families.insert (face.family);

    juce::StringArray sorted;

    for (const auto& family : families)
        sorted.add (family);

    return sorted;
}
