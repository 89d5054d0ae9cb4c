// Follows JUCE 7.0.5's Linux font list (juce_graphics/native/juce_linux_Fonts.cpp: the font
// folders read from fonts.conf; juce_freetype_Fonts.cpp, FTTypefaceList: the kinds of file and
// the names of faces). Where JUCE opens each font file with FreeType, the faces are read from
// fontconfig's cache.
// JUCE is (c) Raw Material Software Limited, used here under the GPL v3, as this project is.

#include "FontFaceSources.h"

#include "SystemFontMatcher.h"

#include <algorithm>
#include <set>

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
void scan (const juce::File& file, FT_Library library, std::vector<FontFaceSources::Face>& faces)
{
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
            faces.push_back ({ file, (int) index, juce::String (face->family_name), juce::String (face->style_name),
                               (face->face_flags & FT_FACE_FLAG_FIXED_WIDTH) != 0 });
        }

        FT_Done_Face (face);
    }
}

bool readFromFontconfig (const juce::Array<juce::File>& folders, const juce::StringArray& caches, std::vector<FontFaceSources::Face>& faces)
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
                faces.push_back ({ juce::File (path), face.face.index, face.family, face.style, std::nullopt });
        }
        else if (scannedVariable.insert (path).second && freeType.library != nullptr)
        {
            scan (juce::File (path), freeType.library, faces);
        }
    }

    return true;
}

} // namespace

std::vector<FontFaceSources::Face> FontFaceSources::read (Source source)
{
    const auto configured = fontFolders();
    juce::Array<juce::File> folders;
    std::vector<Face> faces;

    for (const auto& directory : configured.fonts)
        folders.add (juce::File::getCurrentWorkingDirectory().getChildFile (directory));

    // JUCE's own scan opens every font file, and takes the longer the more fonts a musician
    // has; fontconfig's caches already hold every face of those folders, as FreeType names it.
    if (source == Source::fontconfigCache && readFromFontconfig (folders, configured.caches, faces))
        return faces;

    faces.clear();
    const FreeTypeLibrary freeType;

    if (freeType.library == nullptr)
        return faces;

    for (const auto& folder : folders)
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true))
            if (isJucesKindOfFile (entry.getFile().getFullPathName()))
                scan (entry.getFile(), freeType.library, faces);

    return faces;
}

FontFaceSources::FixedWidthFlags::FixedWidthFlags()
{
    FT_Library opened = nullptr;

    if (FT_Init_FreeType (&opened) == 0)
        library = opened;
}

FontFaceSources::FixedWidthFlags::~FixedWidthFlags()
{
    if (library != nullptr)
        FT_Done_FreeType (static_cast<FT_Library> (library));
}

bool FontFaceSources::FixedWidthFlags::of (const juce::File& file, int index) const
{
    FT_Face opened = nullptr;

    if (library == nullptr || FT_New_Face (static_cast<FT_Library> (library), file.getFullPathName().toRawUTF8(), index, &opened) != 0)
        return false;

    const auto fixed = (opened->face_flags & FT_FACE_FLAG_FIXED_WIDTH) != 0;
    FT_Done_Face (opened);
    return fixed;
}
