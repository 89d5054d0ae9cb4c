#pragma once

#include "SystemFontMatcher.h"

#include <map>
#include <optional>
#include <unordered_map>

/**
    A typeface read from a font file with FreeType that draws exactly as JUCE's own Linux
    typeface does, glyph for glyph and kerning for kerning, but reads kerning per pair of
    characters when text needs it.

    JUCE's typeface reads, on each glyph's first use, its kerning against every character the
    font has: thousands of lookups per glyph, which made most of the time the window needed to
    first appear.
*/
class FaceFileTypeface : public juce::CustomTypeface
{
public:
    /** The face, named as JUCE names it; nothing if FreeType cannot open it. */
    static juce::Typeface::Ptr open (const SystemFontMatcher::Face& face, const juce::String& family, const juce::String& faceStyle);
    ~FaceFileTypeface() override;

    /** Whether the face's character map has the character. */
    bool hasCharacter (juce::juce_wchar character);

    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;

protected:
    bool loadGlyphIfPossible (juce::juce_wchar character) override;

private:
    struct Glyph
    {
        unsigned int index = 0;
        float width = 0.0f;
    };

    FaceFileTypeface (void* library, void* face, const juce::String& family, const juce::String& faceStyle);

    const Glyph* findGlyph (juce::juce_wchar character);
    float spacing (const Glyph& glyph, juce::juce_wchar next);

    void* library = nullptr;
    void* face = nullptr;
    float height = 1.0f;
    juce::CriticalSection lock;
    std::unordered_map<juce::juce_wchar, std::optional<Glyph>> glyphs;
    std::map<std::pair<unsigned int, juce::juce_wchar>, float> kerning;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FaceFileTypeface)
};
