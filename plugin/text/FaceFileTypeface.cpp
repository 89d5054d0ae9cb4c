// Follows JUCE 7.0.5's FreeType typeface (juce_graphics/native/juce_freetype_Fonts.cpp,
// FreeTypeTypeface: the outline reading, the metrics and the kerning), so that each glyph is the
// same path JUCE would draw. JUCE is (c) Raw Material Software Limited, used here
// under the GPL v3, as this project is.

#include "FaceFileTypeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
// The face is held as void*, so that the header needs no FreeType include; this cast is how the
// methods get it back.
FT_Face faceOf (void* face) { return static_cast<FT_Face> (face); }

// The outline as JUCE's FreeType typeface reads it, point for point, so that the glyphs are the
// same paths and draw to the same pixels.
bool readOutline (juce::Path& destShape, const FT_Outline& outline, float scaleX)
{
    // FreeType outlines have y pointing up and JUCE paths have y pointing down, so y is negated
    // while x keeps its sign.
    const auto scaleY = -scaleX;
    const auto* contours = outline.contours;
    const auto* tags = outline.tags;
    const auto* points = outline.points;

    for (int c = 0; c < outline.n_contours; ++c)
    {
        // Each entry of contours is the index of that contour's last point. With entries 3 and 9,
        // the first contour is points 0 to 3 and the second is points 4 to 9.
        const int startPoint = (c == 0) ? 0 : contours[c - 1] + 1;
        const int endPoint = contours[c];

        for (int p = startPoint; p <= endPoint; ++p)
        {
            const auto x = scaleX * (float) points[p].x;
            const auto y = scaleY * (float) points[p].y;

            if (p == startPoint)
            {
                // A contour may begin with a control point, which the path cannot start on. It
                // starts instead at the contour's last point if that is on the curve, or else
                // halfway between the two control points, which is where the closing curve will
                // end.
                if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_CONIC)
                {
                    auto x2 = scaleX * (float) points[endPoint].x;
                    auto y2 = scaleY * (float) points[endPoint].y;

                    if (FT_CURVE_TAG (tags[endPoint]) != FT_CURVE_TAG_ON)
                    {
                        x2 = (x + x2) * 0.5f;
                        y2 = (y + y2) * 0.5f;
                    }

                    destShape.startNewSubPath (x2, y2);
                }
                else
                {
                    destShape.startNewSubPath (x, y);
                }
            }

            if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_ON)
            {
                if (p != startPoint)
                    destShape.lineTo (x, y);
            }
            else if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_CONIC)
            {
                // Two conic control points in a row imply an on-curve point halfway between them:
                // controls at x 0 and 100 end this curve at 50, and the second control then begins
                // the next curve. The last point looks round to the first, so the contour closes
                // with a curve.
                const int nextIndex = (p == endPoint) ? startPoint : p + 1;
                auto x2 = scaleX * (float) points[nextIndex].x;
                auto y2 = scaleY * (float) points[nextIndex].y;

                if (FT_CURVE_TAG (tags[nextIndex]) == FT_CURVE_TAG_CONIC)
                {
                    x2 = (x + x2) * 0.5f;
                    y2 = (y + y2) * 0.5f;
                }
                else
                {
                    // The on-curve point has been used as this curve's end, so it is stepped over;
                    // otherwise it would add a zero-length line.
                    ++p;
                }

                destShape.quadraticTo (x, y, x2, y2);
            }
            else if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_CUBIC)
            {
                const int next1 = p + 1;
                // The curve's end is the contour's first point when its second control is the last
                // one.
                const int next2 = (p == (endPoint - 1)) ? startPoint : (p + 2);

                // The test of p comes first, because next1 lies outside the contour when p is the
                // last point. On failure destShape keeps what was read so far, so the caller must
                // discard it.
                if (p >= endPoint || FT_CURVE_TAG (tags[next1]) != FT_CURVE_TAG_CUBIC || FT_CURVE_TAG (tags[next2]) != FT_CURVE_TAG_ON)
                    return false;

                destShape.cubicTo (x, y, scaleX * (float) points[next1].x, scaleY * (float) points[next1].y,
                                   scaleX * (float) points[next2].x, scaleY * (float) points[next2].y);
                p += 2;
            }
        }

        destShape.closeSubPath();
    }

    return true;
}
} // namespace

juce::Typeface::Ptr FaceFileTypeface::open (const SystemFontMatcher::Face& location, const juce::String& family, const juce::String& faceStyle)
{
    FT_Library library = nullptr;

    if (FT_Init_FreeType (&library) != 0)
        return nullptr;

    FT_Face face = nullptr;

    // The height is the divisor for every measurement later on, so a face whose height is zero or
    // negative is refused here.
    if (FT_New_Face (library, location.file.toRawUTF8(), location.index, &face) != 0 || face->ascender - face->descender <= 0)
    {
        if (face != nullptr)
            FT_Done_Face (face);

        FT_Done_FreeType (library);
        return nullptr;
    }

    // A font without a Unicode map, such as some symbol fonts, is read through its first map
    // instead.
    if (FT_Select_Charmap (face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0)
        FT_Set_Charmap (face, face->charmaps[0]);

    // The new object takes over both handles and frees them in its destructor.
    return new FaceFileTypeface (library, face, family, faceStyle);
}

FaceFileTypeface::FaceFileTypeface (void* ftLibrary, void* ftFace, const juce::String& family, const juce::String& faceStyle)
    : library (ftLibrary),
      face (ftFace),
      height ((float) (faceOf (ftFace)->ascender - faceOf (ftFace)->descender))
{
    // Ascent is kept as a fraction of the height: ascender 800 and descender -200 give a height of
    // 1000 and an ascent of 0.8.
    const auto* f = faceOf (face);
    setCharacteristics (family, faceStyle, (float) f->ascender / (float) (f->ascender - f->descender), L' ');
}

FaceFileTypeface::~FaceFileTypeface()
{
    // The face goes first, as closing the library also closes its faces and would leave this
    // handle dangling.
    FT_Done_Face (faceOf (face));
    FT_Done_FreeType (static_cast<FT_Library> (library));
}

bool FaceFileTypeface::hasCharacter (juce::juce_wchar character)
{
    // FreeType does not allow one face to be used from several threads at once, so access to its
    // tables is locked.
    const juce::ScopedLock sl (lock);
    return FT_Get_Char_Index (faceOf (face), (FT_ULong) character) != 0;
}

bool FaceFileTypeface::loadGlyphIfPossible (juce::juce_wchar character)
{
    // The base class calls this for a character it has no glyph for yet; findGlyph() adds it
    // through addGlyph().
    return findGlyph (character) != nullptr;
}

const FaceFileTypeface::Glyph* FaceFileTypeface::findGlyph (juce::juce_wchar character)
{
    const juce::ScopedLock sl (lock);

    // An empty entry records a glyph that could not be read, so that it is not tried again.
    if (const auto known = glyphs.find (character); known != glyphs.end())
        return known->second.has_value() ? &*known->second : nullptr;

    auto* f = faceOf (face);
    // An unmapped character gives index 0, and the font's missing-glyph shape is then loaded and
    // stored for it. Only hasCharacter() tells the two cases apart.
    const auto index = FT_Get_Char_Index (f, (FT_ULong) character);
    std::optional<Glyph> glyph;

    // Without scaling, the points and advances come in font units, so no size has to be set on the
    // face.
    if (FT_Load_Glyph (f, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING) == 0
        && f->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
    {
        const auto scale = 1.0f / (float) (f->ascender - f->descender);
        juce::Path shape;

        if (readOutline (shape, f->glyph->outline, scale))
        {
            glyph = Glyph { index, (float) f->glyph->metrics.horiAdvance * scale };
            addGlyph (character, shape, glyph->width);
        }
    }

    // The returned pointer outlives the lock: entries are not erased, and an unordered_map keeps
    // its elements in place when it grows.
    const auto& stored = glyphs.emplace (character, glyph).first->second;
    return stored.has_value() ? &*stored : nullptr;
}

float FaceFileTypeface::spacing (const Glyph& glyph, juce::juce_wchar next)
{
    auto* f = faceOf (face);

    // A next character of 0 is the end of the text, which has nothing to kern against.
    if (next == 0 || (f->face_flags & FT_FACE_FLAG_KERNING) == 0)
        return glyph.width;

    const juce::ScopedLock sl (lock);
    auto known = kerning.find ({ glyph.index, next });

    if (known == kerning.end())
    {
        // As JUCE pairs a glyph with every character the font maps, and only those.
        auto amount = 0.0f;
        FT_Vector pair {};
        const auto nextIndex = FT_Get_Char_Index (f, (FT_ULong) next);

        // Kerning comes in font units and is divided by the height like the advance: -50 in a
        // height of 1000 becomes -0.05.
        if (nextIndex != 0 && FT_Get_Kerning (f, glyph.index, nextIndex, FT_KERNING_UNSCALED, &pair) == 0 && pair.x != 0)
            amount = (float) pair.x / height;

        // A zero is stored too, so that FreeType is asked only once about each pair.
        known = kerning.emplace (std::pair { glyph.index, next }, amount).first;
    }

    return known->second != 0.0f ? glyph.width + known->second : glyph.width;
}

float FaceFileTypeface::getStringWidth (const juce::String& text)
{
    auto x = 0.0f;

    // After getAndAdvance(), *t is already the following character, or the terminating 0 after the
    // last one.
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
        if (const auto* glyph = findGlyph (t.getAndAdvance()))
            x += spacing (*glyph, *t);

    return x;
}

void FaceFileTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& resultGlyphs, juce::Array<float>& xOffsets)
{
    // There is one more offset than there are glyphs: three characters give three glyph numbers
    // and four offsets, the last being the full width.
    xOffsets.add (0);
    auto x = 0.0f;

    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        const auto character = t.getAndAdvance();
        auto width = 0.0f;
        // The glyph number is the character itself, because the base class stores glyphs by
        // character. One that cannot be read becomes 0 and takes no width.
        auto glyphNumber = 0;

        if (const auto* glyph = findGlyph (character))
        {
            width = spacing (*glyph, *t);
            glyphNumber = (int) character;
        }

        x += width;
        resultGlyphs.add (glyphNumber);
        xOffsets.add (x);
    }
}
