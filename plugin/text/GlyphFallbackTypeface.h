#pragma once

#include "SystemFontMatcher.h"

#include <hb.h>

#include <map>
#include <unordered_map>
#include <vector>

/**
    A typeface that draws every character its chosen face has from that face, exactly as JUCE
    would, and every other character from the face fontconfig picks for it, as GTK and Qt
    programs do.

    JUCE 7 draws a whole string from one typeface and shows a box for what that face lacks.
    This one answers for JUCE's own typeface and hands each missing character to a fallback
    face, one glyph per character, so JUCE's text layout and editing work on unchanged.
    Fallback faces are opened only when a character needs one.
*/
class GlyphFallbackTypeface : public juce::Typeface
{
public:
    /** Wraps `primary`, the typeface for a font's family and style, read from `primaryFace`.
        Without a face (JUCE could not open the family: fonts in collections, which its scan
        skips), the face fontconfig holds under that name draws in the primary's place. */
    GlyphFallbackTypeface (juce::Typeface::Ptr primary, const juce::String& family, const juce::String& faceStyle,
                           std::optional<SystemFontMatcher::Face> primaryFace);
    ~GlyphFallbackTypeface() override;

    /** Whether the chosen face itself draws every character of the text. */
    bool coversAll (const juce::String& text);

    /** The file and face the chosen face is read from, if known. */
    std::optional<SystemFontMatcher::Face> getChosenFace();

    /** The fallback face a glyph number is drawn from, with the glyph's index in that face;
        nothing for glyphs of the chosen face, whose numbers are their characters. */
    std::optional<std::pair<SystemFontMatcher::Face, unsigned int>> getFallbackGlyph (int glyphNumber);

    /** The chosen face's em in units of the font's height: what a font height is in em. */
    float getEmPerHeight();

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override;
    bool isHinted() const override;

private:
    struct FallbackFace
    {
        SystemFontMatcher::Face face;
        hb_font_t* font = nullptr;
        float scale = 0.0f;
    };

    struct Metrics
    {
        float ascent = 0.0f;
        float emPerHeight = 1.0f;
    };

    /** Where a character is drawn from: the chosen face, or a fallback glyph's number. */
    static constexpr int fromChosenFace = -1;

    void findChosenFace();
    bool chosenFaceHas (juce::juce_wchar character);
    int glyphFor (juce::juce_wchar character);
    int openFallbackFace (const SystemFontMatcher::Face& face);
    void appendChosenRun (juce::String& run, juce::Array<int>& glyphs, juce::Array<float>& xOffsets, float& x);

    juce::Typeface::Ptr primary;
    const bool juceHasFamily;
    juce::CriticalSection lock;
    std::optional<SystemFontMatcher::Face> chosenFace;
    Metrics metrics;
    std::unordered_map<juce::juce_wchar, int> glyphOfCharacter;
    std::vector<FallbackFace> fallbackFaces;
    std::map<int, juce::Path> fallbackOutlines;
    std::map<int, float> fallbackAdvances;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlyphFallbackTypeface)
};
