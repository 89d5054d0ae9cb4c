/*
 * Stands in for a primary typeface and swaps in glyphs of other faces for characters the chosen
 * face lacks. Layout and width calls go through glyphFor, which decides per character, caches the
 * answer and opens fallback faces on demand. A fallback glyph's number packs its slot and index,
 * so the outline calls can later find its face from the number alone. Slots are positions in
 * fallbackFaces, which only grows, so numbers already handed out stay valid. The lock guards that
 * list and the caches.
 */
#include "GlyphFallbackTypeface.h"

#include "FaceFileTypeface.h"
#include "GlyphOutlines.h"
#include "TextLibraries.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
// Fallback glyph numbers carry this bit, the face's slot and the glyph's index in the face;
// the chosen face's numbers are characters, which never reach it.
constexpr int fallbackBit = 1 << 30;
// Slots stop at 8191, and 8191 << 16 is 0x1FFF0000, so a slot can never run into fallbackBit.
constexpr int maximumFallbackFaces = 1 << 13;

// Slot 2 with glyph 5 gives 0x40020005. The glyph index has the low 16 bits to itself, and the
// mask keeps it out of the slot.
int fallbackGlyphNumber (int slot, hb_codepoint_t glyph) { return fallbackBit | (slot << 16) | (int) (glyph & 0xffff); }
// fromChosenFace is -1, which has this bit set too, so a result of glyphFor must be compared with
// fromChosenFace first.
bool isFallbackGlyph (int glyphNumber) { return (glyphNumber & fallbackBit) != 0; }
int slotOf (int glyphNumber) { return (glyphNumber & ~fallbackBit) >> 16; }
hb_codepoint_t glyphIndexOf (int glyphNumber) { return (hb_codepoint_t) (glyphNumber & 0xffff); }

// The vertical metrics JUCE itself reads from a face: its height is ascender minus descender.
struct FaceMetrics
{
    // These defaults stand whenever the face cannot be read; valid tells the caller not to use
    // them.
    float ascent = 0.8f;
    float emPerHeight = 1.0f;
    bool valid = false;
};

// An ascender of 900, a descender of -300 and 1000 units per em give a height of 1200, an ascent
// of 0.75 and an emPerHeight of about 0.83.
FaceMetrics readMetrics (const SystemFontMatcher::Face& face)
{
    FaceMetrics metrics;
    FT_Library library = nullptr;

    if (FT_Init_FreeType (&library) != 0)
        return metrics;

    FT_Face ftFace = nullptr;

    if (FT_New_Face (library, face.file.toRawUTF8(), face.index, &ftFace) == 0)
    {
        const auto height = (float) (ftFace->ascender - ftFace->descender);

        // Both are divisors or scales further on, so a face that reports zero or less counts as
        // unreadable.
        if (height > 0.0f && ftFace->units_per_EM > 0)
        {
            metrics.ascent = (float) ftFace->ascender / height;
            metrics.emPerHeight = (float) ftFace->units_per_EM / height;
            metrics.valid = true;
        }

        // The face belongs to the library, so it is released first.
        FT_Done_Face (ftFace);
    }

    FT_Done_FreeType (library);
    return metrics;
}
} // namespace

// The primary must not be null, as it is asked for its ascent at once. juceHasFamily records only
// whether a face was passed in: it stays false when findChosenFace finds one later.
GlyphFallbackTypeface::GlyphFallbackTypeface (juce::Typeface::Ptr primaryTypeface, const juce::String& family,
                                              const juce::String& faceStyle, std::optional<SystemFontMatcher::Face> primaryFace)
    : juce::Typeface (family, faceStyle),
      primary (std::move (primaryTypeface)),
      juceHasFamily (primaryFace.has_value()),
      chosenFace (std::move (primaryFace))
{
    metrics.ascent = primary->getAscent();
    findChosenFace();
}

// Each font holds the last reference this class has to its HarfBuzz face and file data, so
// destroying the font lets go of all three.
GlyphFallbackTypeface::~GlyphFallbackTypeface()
{
    for (auto& fallback : fallbackFaces)
        hb_font_destroy (fallback.font);
}

// Runs only from the constructor, which is why chosenFace and metrics can be read later without
// the lock.
void GlyphFallbackTypeface::findChosenFace()
{
    if (! juceHasFamily)
    {
        chosenFace = SystemFontMatcher::findFace (getName(), getStyle());

        if (! chosenFace.has_value())
            chosenFace = SystemFontMatcher::findFace (getName(), {});
    }

    if (chosenFace.has_value())
    {
        const auto read = readMetrics (*chosenFace);

        if (read.valid)
        {
            metrics.emPerHeight = read.emPerHeight;

            // Where the primary draws, its own ascent is kept so that baselines match it. Only a
            // face drawn in its place brings its own.
            if (! juceHasFamily)
                metrics.ascent = read.ascent;
        }
    }
}

// False also means that the chosen face is unknown; glyphFor tells the two apart by looking at
// chosenFace.
bool GlyphFallbackTypeface::chosenFaceHas (juce::juce_wchar character)
{
    if (! chosenFace.has_value())
        return false;

    // The face that draws answers from its own character map; fontconfig is loaded only for
    // faces JUCE could not open, or once a character needs a fallback.
    if (auto* own = dynamic_cast<FaceFileTypeface*> (primary.get()))
        return own->hasCharacter (character);

    return SystemFontMatcher::faceCovers (*chosenFace, character);
}

std::optional<SystemFontMatcher::Face> GlyphFallbackTypeface::getChosenFace()
{
    return chosenFace;
}

float GlyphFallbackTypeface::getEmPerHeight()
{
    return metrics.emPerHeight;
}

// Takes the lock because fallbackFaces may be reallocated while another thread lays out text.
std::optional<std::pair<SystemFontMatcher::Face, unsigned int>> GlyphFallbackTypeface::getFallbackGlyph (int glyphNumber)
{
    const juce::ScopedLock sl (lock);

    if (! isFallbackGlyph (glyphNumber) || slotOf (glyphNumber) >= (int) fallbackFaces.size())
        return {};

    return std::pair { fallbackFaces[(size_t) slotOf (glyphNumber)].face, glyphIndexOf (glyphNumber) };
}

// The caller holds the lock. Whenever no fallback can be found or opened, the answer is
// fromChosenFace, so the primary draws the character in its own way.
int GlyphFallbackTypeface::glyphFor (juce::juce_wchar character)
{
    // ASCII in a family JUCE knows is drawn as JUCE draws it.
    if (juceHasFamily && character < 0x80)
        return fromChosenFace;

    if (const auto known = glyphOfCharacter.find (character); known != glyphOfCharacter.end())
        return known->second;

    auto glyph = fromChosenFace;
    const auto chosenHasIt = chosenFaceHas (character);

    std::optional<SystemFontMatcher::Face> source;

    // A face JUCE could not open draws through HarfBuzz like any fallback. With the chosen face
    // unknown to fontconfig there is no telling what it lacks, so it draws everything, as before.
    if (chosenHasIt)
    {
        if (! juceHasFamily)
            source = chosenFace;
    }
    else if (chosenFace.has_value() || ! juceHasFamily)
    {
        source = SystemFontMatcher::findFaceFor (character, getName(), getStyle());
    }

    if (source.has_value())
    {
        const auto slot = openFallbackFace (*source);
        hb_codepoint_t index = 0;

        if (slot >= 0 && hb_font_get_nominal_glyph (fallbackFaces[(size_t) slot].font, (hb_codepoint_t) character, &index))
            glyph = fallbackGlyphNumber (slot, index);
    }

    // Failed searches are stored too, so a character no face has is looked up only once.
    glyphOfCharacter.emplace (character, glyph);
    return glyph;
}

// Returns the slot of a face, opening it on first use, or -1 if it cannot be opened. The caller
// holds the lock.
int GlyphFallbackTypeface::openFallbackFace (const SystemFontMatcher::Face& face)
{
    for (size_t i = 0; i < fallbackFaces.size(); ++i)
        if (fallbackFaces[i].face == face)
            return (int) i;

    if ((int) fallbackFaces.size() >= maximumFallbackFaces || ! TextLibraries::available ({ TextLibraries::harfbuzz }))
        return -1;

    auto* blob = hb_blob_create_from_file_or_fail (face.file.toRawUTF8());

    if (blob == nullptr)
        return -1;

    auto* hbFace = hb_face_create (blob, (unsigned int) face.index);
    auto* font = hb_font_create (hbFace);
    // A new HarfBuzz font measures in these units. With an emPerHeight of 0.8 and 1000 units, the
    // scale is 0.0008, so an advance of 500 becomes 0.4 of the font's height.
    const auto unitsPerEm = (float) hb_face_get_upem (hbFace);
    // The font keeps its own reference to the face, and the face to the blob, so these two can be
    // dropped here.
    hb_face_destroy (hbFace);
    hb_blob_destroy (blob);

    // The fallback's em is the chosen face's em, as in GTK: a character drawn from another font
    // is as large as its neighbours.
    fallbackFaces.push_back ({ face, font, metrics.emPerHeight / juce::jmax (1.0f, unitsPerEm) });
    return (int) fallbackFaces.size() - 1;
}

// A character that no fallback could be found for counts as covered, since the primary draws it.
// Empty text is covered as well.
bool GlyphFallbackTypeface::coversAll (const juce::String& text)
{
    const juce::ScopedLock sl (lock);

    for (auto t = text.getCharPointer(); ! t.isEmpty();)
        if (glyphFor (t.getAndAdvance()) != fromChosenFace)
            return false;

    return true;
}

float GlyphFallbackTypeface::getAscent() const { return metrics.ascent; }
// Metrics are fractions of the font's height, so ascent and descent add up to 1.
float GlyphFallbackTypeface::getDescent() const { return 1.0f - metrics.ascent; }
float GlyphFallbackTypeface::getHeightToPointsFactor() const { return juceHasFamily ? primary->getHeightToPointsFactor() : metrics.ascent; }
bool GlyphFallbackTypeface::isHinted() const { return primary->isHinted(); }

float GlyphFallbackTypeface::getStringWidth (const juce::String& text)
{
    if (coversAll (text))
        return primary->getStringWidth (text);

    juce::Array<int> glyphs;
    juce::Array<float> xOffsets;
    getGlyphPositions (text, glyphs, xOffsets);
    // The last offset is where the text ends, so the width agrees with the glyph positions.
    return xOffsets.getLast();
}

// Lays out the collected run in the primary and moves it to x. Run offsets of 0, 0.5 and 1.1 at x
// = 1.5 add 2.0 and 2.6; the leading 0 is skipped because the caller's list already ends with x.
void GlyphFallbackTypeface::appendChosenRun (juce::String& run, juce::Array<int>& glyphs, juce::Array<float>& xOffsets, float& x)
{
    if (run.isEmpty())
        return;

    juce::Array<int> runGlyphs;
    juce::Array<float> runOffsets;
    primary->getGlyphPositions (run, runGlyphs, runOffsets);

    for (int i = 0; i < runGlyphs.size(); ++i)
    {
        glyphs.add (runGlyphs[i]);
        xOffsets.add (x + runOffsets[i + 1]);
    }

    x += runOffsets.getLast();
    run.clear();
}

void GlyphFallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    if (coversAll (text))
    {
        primary->getGlyphPositions (text, glyphs, xOffsets);
        return;
    }

    const juce::ScopedLock sl (lock);
    // xOffsets holds one entry more than glyphs: the start, then the end of each glyph.
    xOffsets.add (0.0f);
    auto x = 0.0f;
    juce::String run;

    // One glyph per character, as JUCE's layout expects: runs of the chosen face keep its kerning.
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        const auto character = t.getAndAdvance();
        const auto glyph = glyphFor (character);

        if (glyph == fromChosenFace)
        {
            run += character;
            continue;
        }

        // The waiting run comes before this glyph in the text, so it must be placed first to bring
        // x up to date.
        appendChosenRun (run, glyphs, xOffsets, x);

        auto advance = fallbackAdvances.find (glyph);

        if (advance == fallbackAdvances.end())
        {
            const auto& fallback = fallbackFaces[(size_t) slotOf (glyph)];
            const auto width = (float) hb_font_get_glyph_h_advance (fallback.font, glyphIndexOf (glyph)) * fallback.scale;
            advance = fallbackAdvances.emplace (glyph, width).first;
        }

        x += advance->second;
        glyphs.add (glyph);
        xOffsets.add (x);
    }

    // Text that ends in the chosen face still has its last run waiting here.
    appendChosenRun (run, glyphs, xOffsets, x);
}

// A fallback outline is scaled to a font height of 1 once, then copied from the cache. A glyph
// that adds nothing is kept as an empty path and still answers true.
bool GlyphFallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    if (! isFallbackGlyph (glyphNumber))
        return primary->getOutlineForGlyph (glyphNumber, path);

    const juce::ScopedLock sl (lock);
    const auto slot = slotOf (glyphNumber);

    if (slot >= (int) fallbackFaces.size())
        return false;

    auto cached = fallbackOutlines.find (glyphNumber);

    if (cached == fallbackOutlines.end())
    {
        const auto& fallback = fallbackFaces[(size_t) slot];
        juce::Path outline;
        GlyphOutlines::append (fallback.font, glyphIndexOf (glyphNumber), outline, juce::AffineTransform::scale (fallback.scale));
        cached = fallbackOutlines.emplace (glyphNumber, std::move (outline)).first;
    }

    path = cached->second;
    return true;
}

juce::EdgeTable* GlyphFallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight)
{
    if (! isFallbackGlyph (glyphNumber))
        return primary->getEdgeTableForGlyph (glyphNumber, transform, fontHeight);

    // The base class builds the table from getOutlineForGlyph, which leads back to the cached
    // fallback outline.
    return juce::Typeface::getEdgeTableForGlyph (glyphNumber, transform, fontHeight);
}
