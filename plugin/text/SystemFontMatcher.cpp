/*
 * Answers questions about installed fonts from one fontconfig configuration, held by a
 * process-wide Registry together with results that are costly to gather: the characters of each
 * face asked about, those of all fonts merged, and the family names. Queries that use the registry
 * lock its mutex first and hold it until they return. They describe what they want in a pattern,
 * let fontconfig list or sort the fonts, and copy what they need before the font set is freed.
 * listFacesIn stands apart: it builds a short-lived configuration from the folders it is given and
 * does not touch the registry.
 */
#include "SystemFontMatcher.h"

#include "TextLibraries.h"

#include <fontconfig/fontconfig.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>

namespace
{
// unique_ptr calls a deleter only for a pointer that is not null, so this one and the three below
// need no check.
struct PatternDeleter
{
    void operator() (FcPattern* p) const { FcPatternDestroy (p); }
};

struct FontSetDeleter
{
    void operator() (FcFontSet* s) const { FcFontSetDestroy (s); }
};

struct ObjectSetDeleter
{
    void operator() (FcObjectSet* s) const { FcObjectSetDestroy (s); }
};

struct CharSetDeleter
{
    void operator() (FcCharSet* s) const { FcCharSetDestroy (s); }
};

using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;
using ObjectSet = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;

/** The set of the named properties (FcObjectSetBuild's list, without its variable arguments). */
ObjectSet objectSetOf (std::initializer_list<const char*> names)
{
    ObjectSet set (FcObjectSetCreate());

    for (const auto* name : names)
        if (set != nullptr)
            FcObjectSetAdd (set.get(), name);

    return set;
}
using CharSet = std::unique_ptr<FcCharSet, CharSetDeleter>;

// The pointer leads into `s` and lasts no longer than it does. A temporary string is enough for a
// single call, as FcPatternAddString makes its own copy.
const FcChar8* utf8 (const juce::String& s) { return reinterpret_cast<const FcChar8*> (s.toRawUTF8()); }

juce::String stringOf (FcPattern* pattern, const char* object)
{
    // Only the first value is read, so a font named in several languages gives its first name. The
    // value belongs to the pattern and is copied.
    FcChar8* value = nullptr;

    if (FcPatternGetString (pattern, object, 0, &value) != FcResultMatch || value == nullptr)
        return {};

    return juce::String::fromUTF8 (reinterpret_cast<const char*> (value));
}

std::optional<SystemFontMatcher::Face> faceOf (FcPattern* pattern)
{
    SystemFontMatcher::Face face { stringOf (pattern, FC_FILE), 0 };
    FcPatternGetInteger (pattern, FC_INDEX, 0, &face.index);

    if (face.file.isEmpty())
        return {};

    return face;
}

// fontconfig's configuration is loaded once and kept; the character maps of the faces asked
// about are kept too, as every keystroke asks again.
class Registry
{
public:
    // Taken by the callers. config() and charSetOf() expect it to be held and must not lock it
    // themselves, as a std::mutex cannot be locked twice by one thread.
    std::mutex mutex;
    // No value means not asked yet; an empty list is an answer and is not looked up again.
    std::optional<juce::StringArray> families;
    std::optional<CharSet> everyFontsCharacters;

    FcConfig* config()
    {
        if (! loaded)
        {
            // Set before the attempt, so a failed load is not repeated and config() returns null
            // from then on.
            loaded = true;

            if (TextLibraries::available ({ TextLibraries::fontconfig }))
                current = FcInitLoadConfigAndFonts();
        }

        return current;
    }

    const FcCharSet* charSetOf (const SystemFontMatcher::Face& face)
    {
        // The index keeps the faces of a collection apart: face 2 of "a.ttc" has the key
        // "a.ttc:2". A face fontconfig does not list is stored as null, so asking about it again
        // costs only this lookup.
        const auto key = face.file + ":" + juce::String (face.index);

        if (const auto found = charSets.find (key); found != charSets.end())
            return found->second.get();

        CharSet charSet;

        if (auto* set = config())
        {
            Pattern pattern (FcPatternCreate());
            FcPatternAddString (pattern.get(), FC_FILE, utf8 (face.file));
            FcPatternAddInteger (pattern.get(), FC_INDEX, face.index);

            ObjectSet objects (objectSetOf ({ FC_CHARSET }));
            FontSet found (FcFontList (set, pattern.get(), objects.get()));
            FcCharSet* value = nullptr;

            // The pattern only lends its character set and is freed with `found` at the end of
            // this block; the copy holds a reference of its own that outlives it.
            if (found != nullptr && found->nfont > 0
                && FcPatternGetCharSet (found->fonts[0], FC_CHARSET, 0, &value) == FcResultMatch)
                charSet.reset (FcCharSetCopy (value));
        }

        return charSets.emplace (key, std::move (charSet)).first->second.get();
    }

    ~Registry()
    {
        // Members are destroyed only after this body has run, so the character sets are released
        // by hand to go before the configuration.
        charSets.clear();
        everyFontsCharacters.reset();

        if (current != nullptr)
            FcConfigDestroy (current);
    }

private:
    bool loaded = false;
    FcConfig* current = nullptr;
    std::map<juce::String, CharSet> charSets;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}
} // namespace

std::optional<SystemFontMatcher::Face> SystemFontMatcher::findFace (const juce::String& family, const juce::String& style)
{
    auto& r = registry();
    const std::lock_guard lock (r.mutex);

    auto* config = r.config();

    if (config == nullptr || family.isEmpty())
        return {};

    // FcFontList returns only fonts that agree with the pattern, where a match would offer a
    // substitute for an unknown family. Without a style, any style of the family may come first.
    Pattern pattern (FcPatternCreate());
    FcPatternAddString (pattern.get(), FC_FAMILY, utf8 (family));

    if (style.isNotEmpty())
        FcPatternAddString (pattern.get(), FC_STYLE, utf8 (style));

    // The listed patterns hold only the properties named here, so the file and index that faceOf
    // reads have to be among them.
    ObjectSet objects (objectSetOf ({ FC_FILE, FC_INDEX, FC_STYLE }));
    FontSet found (FcFontList (config, pattern.get(), objects.get()));

    if (found == nullptr || found->nfont == 0)
        return {};

    return faceOf (found->fonts[0]);
}

bool SystemFontMatcher::faceCovers (const Face& face, juce::juce_wchar character)
{
    auto& r = registry();
    const std::lock_guard lock (r.mutex);

    if (const auto* charSet = r.charSetOf (face))
        return FcCharSetHasChar (charSet, (FcChar32) character) != FcFalse;

    return false;
}

std::optional<SystemFontMatcher::Face> SystemFontMatcher::findFaceFor (juce::juce_wchar character, const juce::String& family, const juce::String& style)
{
    auto& r = registry();
    const std::lock_guard lock (r.mutex);

    auto* config = r.config();

    if (config == nullptr)
        return {};

    Pattern pattern (FcPatternCreate());

    if (family.isNotEmpty())
        FcPatternAddString (pattern.get(), FC_FAMILY, utf8 (family));

    if (style.isNotEmpty())
        FcPatternAddString (pattern.get(), FC_STYLE, utf8 (style));

    CharSet wanted (FcCharSetCreate());
    FcCharSetAddChar (wanted.get(), (FcChar32) character);
    FcPatternAddCharSet (pattern.get(), FC_CHARSET, wanted.get());

    // The configuration's rules run first and the defaults then fill in what is still unset;
    // FcFontSort expects a pattern that has been through both.
    FcConfigSubstitute (config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute (pattern.get());

    FcResult result = FcResultNoMatch;
    FontSet sorted (FcFontSort (config, pattern.get(), FcFalse, nullptr, &result));

    if (sorted == nullptr)
        return {};

    // The wanted character influences the order but does not filter the list, so each font's own
    // character set is checked and the first that has it wins.
    for (int i = 0; i < sorted->nfont; ++i)
    {
        FcCharSet* charSet = nullptr;

        if (FcPatternGetCharSet (sorted->fonts[i], FC_CHARSET, 0, &charSet) == FcResultMatch
            && FcCharSetHasChar (charSet, (FcChar32) character))
            return faceOf (sorted->fonts[i]);
    }

    return {};
}

bool SystemFontMatcher::anyFontHas (juce::juce_wchar character)
{
    // Without fontconfig nothing can be known of the fonts, and no script is said to lack one:
    // the notice says instead that the text libraries are missing.
    if (! TextLibraries::available ({ TextLibraries::fontconfig }))
        return true;

    auto& r = registry();
    const std::lock_guard lock (r.mutex);

    if (! r.everyFontsCharacters.has_value())
    {
        // Stored before it is filled: if no configuration can be had, the set stays empty and
        // every character is reported as lacking, without another try.
        auto& merged = r.everyFontsCharacters.emplace (FcCharSetCreate());

        if (auto* config = r.config())
        {
            // An empty pattern agrees with every font, so the list covers them all.
            Pattern pattern (FcPatternCreate());
            ObjectSet objects (objectSetOf ({ FC_CHARSET }));
            FontSet found (FcFontList (config, pattern.get(), objects.get()));

            for (int i = 0; found != nullptr && i < found->nfont; ++i)
            {
                FcCharSet* characters = nullptr;

                if (FcPatternGetCharSet (found->fonts[i], FC_CHARSET, 0, &characters) == FcResultMatch)
                    FcCharSetMerge (merged.get(), characters, nullptr);
            }
        }
    }

    return FcCharSetHasChar (r.everyFontsCharacters->get(), (FcChar32) character) != FcFalse;
}

juce::StringArray SystemFontMatcher::findAllFamilies()
{
    auto& r = registry();
    const std::lock_guard lock (r.mutex);

    // Installing a font needs a restart of the host to show, as with JUCE's own list.
    if (r.families.has_value())
        return *r.families;

    // Stored at once, so without a configuration later calls get the same empty list. The return
    // by value copies it while the lock is still held.
    auto& families = r.families.emplace();
    auto* config = r.config();

    if (config == nullptr)
        return families;

    Pattern pattern (FcPatternCreate());
    FcPatternAddBool (pattern.get(), FC_SCALABLE, FcTrue);
    ObjectSet objects (objectSetOf ({ FC_FAMILY }));
    FontSet found (FcFontList (config, pattern.get(), objects.get()));

    // Patterns that differ only in their later names can share the first one, so repeated names
    // are dropped.
    for (int i = 0; found != nullptr && i < found->nfont; ++i)
        families.addIfNotAlreadyThere (stringOf (found->fonts[i], FC_FAMILY));

    families.removeEmptyStrings();
    return families;
}

std::optional<std::vector<SystemFontMatcher::ListedFace>> SystemFontMatcher::listFacesIn (const juce::StringArray& fontFolders,
                                                                                          const juce::StringArray& cacheFolders)
{
    if (! TextLibraries::available ({ TextLibraries::fontconfig }))
        return {};

    // The configuration is written as XML in memory. XmlElement escapes the folder names, so a
    // path with an ampersand still parses.
    juce::XmlElement description ("fontconfig");

    for (const auto& folder : fontFolders)
        description.createNewChildElement ("dir")->addTextElement (folder);

    for (const auto& folder : cacheFolders)
        description.createNewChildElement ("cachedir")->addTextElement (folder);

    const std::unique_ptr<FcConfig, void (*) (FcConfig*)> config (FcConfigCreate(), [] (FcConfig* c) {
        if (c != nullptr)
            FcConfigDestroy (c);
    });

    // Parsing records the folders and building then gathers their fonts, so the order matters. A
    // failure gives no value, unlike folders without fonts, which give an empty list.
    if (config == nullptr || ! FcConfigParseAndLoadFromMemory (config.get(), utf8 (description.toString()), FcFalse) || ! FcConfigBuildFonts (config.get()))
        return {};

    // The configuration's own set, read in place: a list would copy every face's names.
    auto* found = FcConfigGetFonts (config.get(), FcSetSystem);
    std::vector<ListedFace> faces;

    for (int i = 0; found != nullptr && i < found->nfont; ++i)
    {
        auto* font = found->fonts[i];
        const auto face = faceOf (font);

        if (! face.has_value())
            continue;

        // These stay false when the pattern lacks the property.
        FcBool outline = FcFalse, variable = FcFalse;
        FcPatternGetBool (font, FC_OUTLINE, 0, &outline);
        FcPatternGetBool (font, FC_VARIABLE, 0, &variable);
        // An index above 0xffff carries the number of a named instance in its upper 16 bits:
        // 0x20001 is instance 2 of face 1.
        faces.push_back ({ *face, stringOf (font, FC_FAMILY), stringOf (font, FC_STYLE), outline != FcFalse, variable != FcFalse || face->index > 0xffff });
    }

    return faces;
}
