// Follows JUCE 7.0.5's Linux font list (juce_graphics/native/juce_linux_Fonts.cpp: the font
// folders read from fonts.conf; juce_freetype_Fonts.cpp, FTTypefaceList: the kinds of file, the
// names and the order of faces), so that a family resolves to the face JUCE itself would pick.
// Where JUCE opens each font file with FreeType, the faces are read from fontconfig's cache.
// JUCE is (c) Raw Material Software Limited, used here under the GPL v3, as this project is.

#include "FontFileScan.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <tuple>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
/** The folders fonts.conf names: where fonts are (JUCE's list, which reads no other file) and
    where fontconfig keeps its caches. */
struct FontFolders
{
    juce::StringArray fonts, caches;
};

FontFolders fontFolders()
{
    const auto xdg = [] (const char* variable, const char* fallback, const juce::String& folder) {
        auto home = juce::SystemStats::getEnvironmentVariable (variable, {});

        if (home.trimStart().isEmpty())
            home = fallback;

        return juce::File (home).getChildFile (folder).getFullPathName();
    };

    FontFolders folders;

    for (const auto* path : { "/etc/fonts/fonts.conf", "/usr/share/fonts/fonts.conf", "/usr/local/etc/fonts/fonts.conf", "/usr/share/defaults/fonts/fonts.conf" })
    {
        const auto config = juce::parseXML (juce::File (path));

        if (config == nullptr)
            continue;

        for (auto* element : config->getChildIterator())
        {
            const auto isFonts = element->hasTagName ("dir"), isCaches = element->hasTagName ("cachedir");
            auto directory = element->getAllSubText().trim();

            if ((! isFonts && ! isCaches) || directory.isEmpty())
                continue;

            if (element->getStringAttribute ("prefix") == "xdg")
                directory = isFonts ? xdg ("XDG_DATA_HOME", "~/.local/share", directory) : xdg ("XDG_CACHE_HOME", "~/.cache", directory);

            (isFonts ? folders.fonts : folders.caches).add (directory);
        }

        break;
    }

    // JUCE reads the folders of JUCE_FONT_PATH instead, when it names any.
    juce::StringArray fromEnvironment;
    fromEnvironment.addTokens (juce::SystemStats::getEnvironmentVariable ("JUCE_FONT_PATH", {}), ";,", "");
    fromEnvironment.removeEmptyStrings (true);

    if (! fromEnvironment.isEmpty())
        folders.fonts = fromEnvironment;

    if (folders.fonts.isEmpty())
        folders.fonts.add ("/usr/X11R6/lib/X11/fonts");

    folders.fonts.removeDuplicates (false);
    return folders;
}

bool isJucesKindOfFile (const juce::String& path)
{
    const auto extension = path.fromLastOccurrenceOf (".", false, false);

    for (const auto* kind : { "ttf", "pfb", "pcf", "otf" })
        if (extension.equalsIgnoreCase (kind) && path.lastIndexOfChar ('/') < path.lastIndexOfChar ('.'))
            return true;

    return false;
}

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

    if (style.containsIgnoreCase ("Bold"))
        return 3;

    if (style.containsIgnoreCase ("Italic"))
        return 4;

    return 5;
}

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

/** A FreeType library for a while. */
struct FreeTypeLibrary
{
    FreeTypeLibrary()
    {
        if (FT_Init_FreeType (&library) != 0)
            library = nullptr;
    }

    ~FreeTypeLibrary()
    {
        if (library != nullptr)
            FT_Done_FreeType (library);
    }

    FT_Library library = nullptr;
};
} // namespace

const FontFileScan& FontFileScan::get()
{
    static const FontFileScan scan (Source::fontconfigCache);
    return scan;
}

FontFileScan::FontFileScan (Source source)
{
    const auto configured = fontFolders();
    juce::Array<juce::File> folders;

    for (const auto& directory : configured.fonts)
        folders.add (juce::File::getCurrentWorkingDirectory().getChildFile (directory));

    // JUCE's own scan opens every font file, and takes the longer the more fonts a musician
    // has; fontconfig's caches already hold every face of those folders, as FreeType names it.
    if (source != Source::fontconfigCache || ! readFromFontconfig (folders, configured.caches))
    {
        const FreeTypeLibrary freeType;

        if (freeType.library == nullptr)
            return;

        for (const auto& folder : folders)
            for (const auto& entry : juce::RangedDirectoryIterator (folder, true))
                if (isJucesKindOfFile (entry.getFile().getFullPathName()))
                    scan (entry.getFile(), freeType.library);
    }

    // The one thing the caches lack is FreeType's fixed-width flag (fontconfig judges spacing
    // by the glyphs' widths instead, and the two disagree now and then). It orders faces of the
    // same family and style, and it picks the default serif and monospaced families: the flag
    // is read from the files when one of those is first asked for. Until then the faces are in
    // JUCE's order but for the flag: by family, regular styles first, then the file with the
    // lowest face index.
    std::sort (faces.begin(), faces.end(), inJucesOrder);

    juce::StringArray sans;
    std::set<juce::String> listed;

    for (const auto& face : faces)
        if (face.sansSerif && listed.insert (face.family).second)
            sans.add (face.family);

    defaultSans = pickBest (sans, std::array { "Verdana", "Bitstream Vera Sans", "Luxi Sans", "Liberation Sans", "DejaVu Sans", "Sans" });
}

FontFileScan::KnownFace FontFileScan::makeFace (const juce::File& file, int index, const juce::String& family, const juce::String& style,
                                                std::optional<bool> monospaced)
{
    return { file, index, family, style, styleRank (style), isSansSerifFamily (family), monospaced };
}

bool FontFileScan::inJucesOrder (const KnownFace& a, const KnownFace& b)
{
    const auto key = [] (const KnownFace& f) {
        return std::tuple<const juce::String&, int, const juce::String&, bool, bool, int, const juce::String&> (
            f.family, f.styleRank, f.style, f.sansSerif, f.monospaced.value_or (false), f.index, f.file.getFullPathName());
    };
    return key (a) < key (b);
}

bool FontFileScan::readFromFontconfig (const juce::Array<juce::File>& folders, const juce::StringArray& caches)
{
    juce::StringArray paths;

    for (const auto& folder : folders)
        paths.add (folder.getFullPathName());

    const auto listed = SystemFontMatcher::listFacesIn (paths, caches);

    if (! listed.has_value())
        return false;

    // Variable fonts are read as JUCE reads them: fontconfig lists their named instances too,
    // and names the font itself in its own way. They are few.
    std::set<juce::String> variable, scannedVariable;

    for (const auto& face : *listed)
        if (face.variable)
            variable.insert (face.face.file);

    const FreeTypeLibrary freeType;

    // fontconfig names each file by the folder it was found in.
    juce::StringArray prefixes;

    for (const auto& folder : folders)
        prefixes.add (folder.getFullPathName().trimCharactersAtEnd ("/") + "/");

    for (const auto& face : *listed)
    {
        const auto& path = face.face.file;

        if (! isJucesKindOfFile (path) || ! std::any_of (prefixes.begin(), prefixes.end(), [&path] (const juce::String& prefix) { return path.startsWith (prefix); }))
            continue;

        if (variable.count (path) == 0)
        {
            if (face.outline)
                faces.push_back (makeFace (juce::File (path), face.face.index, face.family, face.style, std::nullopt));
        }
        else if (scannedVariable.insert (path).second && freeType.library != nullptr)
        {
            scan (juce::File (path), freeType.library);
        }
    }

    return true;
}

void FontFileScan::scan (const juce::File& file, void* ftLibrary)
{
    auto* library = static_cast<FT_Library> (ftLibrary);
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
            faces.push_back (makeFace (file, (int) index, juce::String (face->family_name), juce::String (face->style_name),
                                       (face->face_flags & FT_FACE_FLAG_FIXED_WIDTH) != 0));
        }

        FT_Done_Face (face);
    }
}

void FontFileScan::readFixedWidthFlag (const KnownFace& face, void* ftLibrary)
{
    if (face.monospaced.has_value())
        return;

    FT_Face opened = nullptr;

    if (ftLibrary == nullptr || FT_New_Face (static_cast<FT_Library> (ftLibrary), face.file.getFullPathName().toRawUTF8(), face.index, &opened) != 0)
    {
        face.monospaced = false;
        return;
    }

    face.monospaced = (opened->face_flags & FT_FACE_FLAG_FIXED_WIDTH) != 0;
    FT_Done_Face (opened);
}

const FontFileScan::OtherDefaults& FontFileScan::otherDefaults() const
{
    std::call_once (otherDefaultsFound, [this] {
        const std::lock_guard lock (flagsLock);
        const FreeTypeLibrary freeType;
        juce::StringArray serif, monospaced;

        for (const auto& face : faces)
        {
            readFixedWidthFlag (face, freeType.library);

            if (*face.monospaced)
                monospaced.addIfNotAlreadyThere (face.family);
            else if (! face.sansSerif)
                serif.addIfNotAlreadyThere (face.family);
        }

        foundDefaults.serif = pickBest (serif, std::array { "Bitstream Vera Serif", "Times", "Nimbus Roman", "Liberation Serif", "DejaVu Serif", "Serif" });
        foundDefaults.monospaced = pickBest (monospaced, std::array { "DejaVu Sans Mono", "Bitstream Vera Sans Mono", "Sans Mono", "Liberation Mono",
                                                                      "Courier", "DejaVu Mono", "Mono" });
    });

    return foundDefaults;
}

juce::String FontFileScan::realFamilyName (const juce::String& family) const
{
    if (family == juce::Font::getDefaultSansSerifFontName())
        return defaultSans;

    if (family == juce::Font::getDefaultSerifFontName())
        return otherDefaults().serif;

    if (family == juce::Font::getDefaultMonospacedFontName())
        return otherDefaults().monospaced;

    return family;
}

juce::StringArray FontFileScan::stylesOf (const juce::String& family) const
{
    juce::StringArray styles;

    for (const auto& face : faces)
        if (face.family == family)
            styles.addIfNotAlreadyThere (face.style);

    return styles;
}

const FontFileScan::KnownFace* FontFileScan::match (const juce::String& family, const juce::String& style) const
{
    const auto found = std::find_if (faces.begin(), faces.end(), [&] (const KnownFace& face) {
        return face.family == family && (style.isEmpty() || face.style.equalsIgnoreCase (style));
    });

    if (found == faces.end())
        return nullptr;

    // Faces of the same family and style follow one another; JUCE puts those it reads as fixed
    // width last.
    const auto namesakes = std::find_if (found, faces.end(), [&found] (const KnownFace& face) {
        return face.family != found->family || face.style != found->style;
    });

    if (std::next (found) == namesakes)
        return &*found;

    const std::lock_guard lock (flagsLock);
    const FreeTypeLibrary freeType;
    const KnownFace* first = nullptr;

    const auto key = [] (const KnownFace& f) { return std::tuple<bool, int, const juce::String&> (*f.monospaced, f.index, f.file.getFullPathName()); };

    for (auto face = found; face != namesakes; ++face)
    {
        readFixedWidthFlag (*face, freeType.library);

        if (first == nullptr || key (*face) < key (*first))
            first = &*face;
    }

    return first;
}

std::optional<FontFileScan::Resolved> FontFileScan::resolve (const juce::String& family, const juce::String& style) const
{
    const auto realFamily = realFamilyName (family);
    const auto styles = stylesOf (realFamily);
    const auto realStyle = styles.contains (style) ? style : styles[0];

    const auto* found = match (realFamily, realStyle);

    if (found == nullptr)
        found = match (realFamily, "Regular");

    if (found == nullptr)
        found = match (realFamily, {});

    if (found == nullptr)
        return {};

    return Resolved { realFamily, realStyle, { found->file.getFullPathName(), found->index } };
}

juce::StringArray FontFileScan::describeFaces() const
{
    // Every face's flag is read by then, and they are put in JUCE's order with them.
    otherDefaults();
    const std::lock_guard lock (flagsLock);
    auto ordered = faces;
    std::sort (ordered.begin(), ordered.end(), inJucesOrder);
    juce::StringArray lines;

    for (const auto& face : ordered)
        lines.add (face.family + " | " + face.style + " | " + face.file.getFullPathName() + " | " + juce::String (face.index)
                   + (*face.monospaced ? " | monospaced" : ""));

    return lines;
}

juce::StringArray FontFileScan::getFamilies() const
{
    std::set<juce::String> families;

    for (const auto& face : faces)
        families.insert (face.family);

    juce::StringArray sorted;

    for (const auto& family : families)
        sorted.add (family);

    return sorted;
}
