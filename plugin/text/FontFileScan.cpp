// Follows JUCE 7.0.5's Linux font list (juce_freetype_Fonts.cpp, FTTypefaceList: the order of
// faces, the default families and how a family and style find a face), so that a family
// resolves to the face JUCE itself would pick. Where the faces come from is FontFaceSources.
// JUCE is (c) Raw Material Software Limited, used here under the GPL v3, as this project is.

#include "FontFileScan.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <tuple>

namespace
{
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
    static const FontFileScan scan (Source::fontconfigCache);
    return scan;
}

FontFileScan::FontFileScan (Source source)
{
    for (auto& face : FontFaceSources::read (source))
        faces.push_back (makeFace (face.file, face.index, face.family, face.style, face.monospaced));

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

void FontFileScan::readFixedWidthFlag (const KnownFace& face, const FontFaceSources::FixedWidthFlags& flags)
{
    if (! face.monospaced.has_value())
        face.monospaced = flags.of (face.file, face.index);
}

const FontFileScan::OtherDefaults& FontFileScan::otherDefaults() const
{
    std::call_once (otherDefaultsFound, [this] {
        const std::lock_guard lock (flagsLock);
        const FontFaceSources::FixedWidthFlags flags;
        juce::StringArray serif, monospaced;

        for (const auto& face : faces)
        {
            readFixedWidthFlag (face, flags);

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
    const FontFaceSources::FixedWidthFlags flags;
    const KnownFace* first = nullptr;

    const auto key = [] (const KnownFace& f) { return std::tuple<bool, int, const juce::String&> (*f.monospaced, f.index, f.file.getFullPathName()); };

    for (auto face = found; face != namesakes; ++face)
    {
        readFixedWidthFlag (*face, flags);

        if (first == nullptr || key (*face) < key (*first))
            first = &*face;
    }

    return first;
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
    // A family occurs once per face; the set drops the repeats and sorts the names.
    std::set<juce::String> families;

    for (const auto& face : faces)
        families.insert (face.family);

    juce::StringArray sorted;

    for (const auto& family : families)
        sorted.add (family);

    return sorted;
}
