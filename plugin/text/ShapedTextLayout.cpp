/*
 * Turns a text request into paths that can be filled later. layOut gives the text to Pango, walks
 * the runs it returns and fills the glyph records, the run records and three paths; paint only
 * moves those paths into place. The font map and context are shared by the whole process, so
 * layOut holds their mutex from its first Pango call until it returns, which also covers the
 * helpers that read a font's pattern. Pango's positions are divided by PANGO_SCALE on their way
 * into pixels. needsShaping is a separate test that uses neither Pango nor the mutex.
 */
#include "ShapedTextLayout.h"

#include "GlyphOutlines.h"
#include "PangoText.h"
#include "TextLibraries.h"

#include <fribidi.h>
#include <hb.h>
#include <pango/pangofc-fontmap.h>
#include <pango/pangoft2.h>

#include <functional>
#include <mutex>

namespace
{
// Pango's font map holds fontconfig's fonts and caches, shared by every layout in the process
// and used by one thread at a time.
struct Pango
{
    std::mutex mutex;
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;

    // Creates the map and the context on first use. The caller must hold the mutex, as nothing
    // else guards the null check.
    PangoContext* getContext()
    {
        if (context == nullptr)
        {
            fontMap = pango_ft2_font_map_new();
            context = pango_font_map_create_context (fontMap);
            // Pango rounds glyph positions to whole units by default, which would lose the
            // fractional advances layOut adds up.
            pango_context_set_round_glyph_positions (context, FALSE);
        }

        return context;
    }

    ~Pango()
    {
        // Both pointers are still null if nothing was ever laid out. The context goes before the
        // map it was made from.
        if (context != nullptr)
            g_object_unref (context);

        if (fontMap != nullptr)
            g_object_unref (fontMap);
    }
};

Pango& pango()
{
    static Pango instance;
    return instance;
}

ShapedTextLayout::Run runOf (PangoFont* font)
{
    // The pattern and the file name belong to the font: the name is copied and nothing is freed. A
    // property the pattern lacks leaves its default, an empty file or index 0.
    ShapedTextLayout::Run run;
    FcPattern* pattern = pango_fc_font_get_pattern (reinterpret_cast<PangoFcFont*> (font));
    FcChar8* file = nullptr;

    if (pattern != nullptr && FcPatternGetString (pattern, FC_FILE, 0, &file) == FcResultMatch && file != nullptr)
        run.fontFile = juce::String::fromUTF8 (reinterpret_cast<const char*> (file));

    if (pattern != nullptr)
        FcPatternGetInteger (pattern, FC_INDEX, 0, &run.faceIndex);

    return run;
}

bool isEmboldened (PangoFont* font)
{
    FcPattern* pattern = pango_fc_font_get_pattern (reinterpret_cast<PangoFcFont*> (font));
    FcBool embolden = FcFalse;

    return pattern != nullptr && FcPatternGetBool (pattern, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden != FcFalse;
}

/** A hollow box standing on the baseline, as fonts draw a character they lack. */
void appendMissingBox (juce::Path& boxes, juce::Point<float> origin, float advance, float emPixels)
{
    const auto margin = emPixels * 0.06f, line = juce::jmax (1.0f, emPixels * 0.05f);
    const juce::Rectangle<float> outer (origin.x + margin, origin.y - emPixels * 0.7f, juce::jmax (line * 3.0f, advance - 2.0f * margin), emPixels * 0.7f);
    boxes.addRectangle (outer);
    // The inner rectangle becomes a hole only because layOut sets this path to even-odd filling.
    boxes.addRectangle (outer.reduced (line));
}

bool isSimpleScript (hb_script_t script)
{
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN
           || script == HB_SCRIPT_LATIN || script == HB_SCRIPT_GREEK || script == HB_SCRIPT_CYRILLIC;
}
} // namespace

bool ShapedTextLayout::Request::operator== (const Request& other) const
{
    return text == other.text && family == other.family && bold == other.bold && std::equal_to<float>() (emPixels, other.emPixels)
           && width == other.width && maximumLines == other.maximumLines;
}

bool ShapedTextLayout::needsShaping (const juce::String& text)
{
    auto* unicode = hb_unicode_funcs_get_default();

    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        const auto character = t.getAndAdvance();

        // ASCII is passed over before the libraries are asked for, so plain ASCII text does not
        // load them.
        if (character < 0x80)
            continue;

        // Without the libraries that read scripts and directions, JUCE draws the text alone.
        if (! TextLibraries::available ({ TextLibraries::harfbuzz, TextLibraries::fribidi }))
            return false;

        const auto type = fribidi_get_bidi_type ((FriBidiChar) character);

        // The script alone is not enough: the override U+202E has the common script, but its
        // explicit direction type makes the answer true.
        if (! isSimpleScript (hb_unicode_script (unicode, (hb_codepoint_t) character))
            || FRIBIDI_IS_RTL (type) || FRIBIDI_IS_EXPLICIT (type) || FRIBIDI_IS_ISOLATE (type) || type == FRIBIDI_TYPE_AN)
            return true;
    }

    return false;
}

void ShapedTextLayout::layOut (const Request& newRequest)
{
    request = newRequest;
    glyphs.clear();
    runs.clear();
    outlines.clear();
    emboldened.clear();
    missingBoxes.clear();
    missingBoxes.setUsingNonZeroWinding (false);
    bounds = {};
    cutShort = false;

    // The negated comparison also turns away NaN, which a test for emPixels <= 0 would let
    // through. The results are already cleared, so returning here leaves an empty layout. The
    // libraries come last, so a request with nothing to draw does not load them.
    if (request.text.isEmpty() || ! (request.emPixels > 0.0f) || request.width <= 0 || ! TextLibraries::allAvailable())
        return;

    auto& p = pango();
    const std::lock_guard lock (p.mutex);

    auto* layout = pango_layout_new (p.getContext());
    const auto text = PangoText::of (request.text);
    // This points into `text`, which must stay alive and unchanged while it is used. sizeInBytes
    // counts the terminating zero, hence the 1 taken off for Pango.
    const auto utf8 = text.toUTF8();
    pango_layout_set_text (layout, utf8, (int) utf8.sizeInBytes() - 1);

    auto* font = pango_font_description_new();
    pango_font_description_set_family (font, request.family.toRawUTF8());
    pango_font_description_set_weight (font, request.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size (font, (double) request.emPixels * PANGO_SCALE);
    pango_layout_set_font_description (layout, font);
    pango_font_description_free (font);

    pango_layout_set_width (layout, request.width * PANGO_SCALE);
    pango_layout_set_wrap (layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment (layout, PANGO_ALIGN_CENTER);
    // A negative height is a number of lines, not a distance: maximumLines 3 gives -3. Pango
    // counts it for each paragraph, so a line break in the text starts a new count.
    pango_layout_set_height (layout, -juce::jmax (1, request.maximumLines));
    pango_layout_set_ellipsize (layout, PANGO_ELLIPSIZE_END);

    // A word too wide for a row is cut as LineWrapping cuts it, without the hyphen Pango would add.
    auto* attributes = pango_attr_list_new();
    pango_attr_list_insert (attributes, pango_attr_insert_hyphens_new (FALSE));
    pango_layout_set_attributes (layout, attributes);
    pango_attr_list_unref (attributes);

    // This question makes Pango compute the lines, so it has to follow all the settings above.
    cutShort = pango_layout_is_ellipsized (layout) != FALSE;

    PangoRectangle logical {};
    pango_layout_get_extents (layout, nullptr, &logical);
    bounds = { (float) logical.x / PANGO_SCALE, (float) logical.y / PANGO_SCALE,
               (float) logical.width / PANGO_SCALE, (float) logical.height / PANGO_SCALE };

    // Byte offsets into the UTF-8 text, counted as characters for the glyph records.
    // Pango counts in UTF-8 bytes; the glyph records count characters.
    std::vector<int> characterAtByte (utf8.sizeInBytes(), 0);

    // For "é!", whose bytes are two and one, the table becomes 0, 1, 1, 2. The entry at the
    // terminator is the number of characters, so the end of a run can be looked up like its start.
    for (auto t = juce::CharPointer_UTF8 (utf8.getAddress()); ! t.isEmpty();)
    {
        const auto start = (size_t) (t.getAddress() - utf8.getAddress());
        const auto index = characterAtByte[start];
        t.getAndAdvance();
        const auto end = (size_t) (t.getAddress() - utf8.getAddress());

        for (auto b = start + 1; b <= end; ++b)
            characterAtByte[b] = index + 1;
    }

    auto characterAt = [&characterAtByte] (int byteOffset) { return characterAtByte[(size_t) juce::jlimit (0, (int) characterAtByte.size() - 1, byteOffset)]; };

    auto* iterator = pango_layout_get_iter (layout);

    do
    {
        auto* run = pango_layout_iter_get_run_readonly (iterator);

        // A null run marks the end of a line. In a do loop `continue` goes to the condition, so
        // the iterator still moves on.
        if (run == nullptr)
            continue;

        PangoRectangle runLogical {};
        pango_layout_iter_get_run_extents (iterator, nullptr, &runLogical);
        const auto baseline = pango_layout_iter_get_baseline (iterator);

        auto* hbFont = pango_font_get_hb_font (run->item->analysis.font);
        auto shaped = runOf (run->item->analysis.font);
        // Odd embedding levels run right to left: Hebrew in an English paragraph has level 1, a
        // number inside that Hebrew level 2.
        shaped.rightToLeft = (run->item->analysis.level % 2) != 0;
        shaped.firstCharacter = characterAt (run->item->offset);
        shaped.endCharacter = characterAt (run->item->offset + run->item->length);

        // A family without a bold face is made bold as FreeType would: its outlines grow by a
        // 24th of the em.
        auto& target = isEmboldened (run->item->analysis.font) ? emboldened : outlines;
        // Pango stores glyphs in visual order, so x grows rightwards in right-to-left runs too;
        // log_clusters leads each glyph back to its byte, counted from the start of the item.
        int x = runLogical.x;

        for (int i = 0; i < run->glyphs->num_glyphs; ++i)
        {
            const auto& info = run->glyphs->glyphs[i];
            const auto glyph = info.glyph;

            if (glyph != PANGO_GLYPH_EMPTY)
            {
                const juce::Point<float> origin ((float) (x + info.geometry.x_offset) / PANGO_SCALE,
                                                 (float) (baseline + info.geometry.y_offset) / PANGO_SCALE);
                const auto byte = run->item->offset + run->glyphs->log_clusters[i];

                // With this flag set, the value holds a character code rather than an index in the
                // font, so it must not reach GlyphOutlines.
                const auto missing = (glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0;
                glyphs.push_back ({ glyph, shaped.fontFile, characterAt (byte), origin, missing });
                shaped.glyphs.push_back (glyph);

                // Pango's HarfBuzz fonts are scaled in Pango units. A character no font has
                // is drawn as the box JUCE draws for it, not as Pango's box of hex digits.
                if (missing)
                    appendMissingBox (missingBoxes, origin, (float) info.geometry.width / PANGO_SCALE, request.emPixels);
                else
                    GlyphOutlines::append (hbFont, glyph, target, juce::AffineTransform::scale (1.0f / PANGO_SCALE).translated (origin));
            }

            x += info.geometry.width;
        }

        runs.push_back (std::move (shaped));
    } while (pango_layout_iter_next_run (iterator));

    pango_layout_iter_free (iterator);
    g_object_unref (layout);
}

void ShapedTextLayout::paint (juce::Graphics& g, juce::Rectangle<int> area) const
{
    // Pango has already centred each line within request.width, so that width is centred here, not
    // the narrower bounds. A layout 100 wide in an area at x 10 and 140 wide starts at 30.
    const auto left = (float) area.getX() + ((float) area.getWidth() - (float) request.width) * 0.5f;
    const auto top = (float) area.getY() + ((float) area.getHeight() - bounds.getHeight()) * 0.5f - bounds.getY();
    const auto placed = juce::AffineTransform::translation (left, top);

    if (! outlines.isEmpty())
        g.fillPath (outlines, placed);

    if (! missingBoxes.isEmpty())
        g.fillPath (missingBoxes, placed);

    if (! emboldened.isEmpty())
    {
        g.fillPath (emboldened, placed);
        // The stroke straddles the outline: at 48 pixels per em it is 2 wide, adding 1 pixel on
        // each side of a stem.
        g.strokePath (emboldened, juce::PathStrokeType (request.emPixels / 24.0f), placed);
    }
}
