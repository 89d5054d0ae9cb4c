#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/**
    A paragraph laid out as GTK lays out text: Pango splits it into runs by script and
    direction (the Unicode bidirectional algorithm), picks a font for each through fontconfig,
    shapes it with HarfBuzz, and breaks lines where the script allows. The glyphs become one
    path, so painting does no text work at all.
*/
class ShapedTextLayout
{
public:
    /** A glyph as drawn: its index in its font, the font file, the character it starts at and
        where its origin is; `missing` when no installed font has the character, which is then
        drawn as a box, as JUCE draws a character its font lacks. */
    struct PlacedGlyph
    {
        unsigned int glyph = 0;
        juce::String fontFile;
        int firstCharacter = 0;
        juce::Point<float> origin;
        bool missing = false;
    };

    /** A run of glyphs shaped together: one font, one direction, one stretch of the text. */
    struct Run
    {
        juce::String fontFile;
        int faceIndex = 0;
        bool rightToLeft = false;
        int firstCharacter = 0, endCharacter = 0;
        std::vector<unsigned int> glyphs;
    };

    /** What to lay out and how. */
    struct Request
    {
        juce::String text;
        juce::String family;
        bool bold = false;
        float emPixels = 0.0f;
        int width = 0;
        int maximumLines = 1;

        bool operator== (const Request& other) const;
    };

    /** Lays the text out centred in lines at most `width` wide; what does not fit into
        `maximumLines` ends in an ellipsis. */
    void layOut (const Request& request);

    /** Draws the glyphs in the current colour, centred in `area`. */
    void paint (juce::Graphics& g, juce::Rectangle<int> area) const;

    const Request& getRequest() const noexcept { return request; }
    const std::vector<PlacedGlyph>& getGlyphs() const noexcept { return glyphs; }
    const std::vector<Run>& getRuns() const noexcept { return runs; }

    /** The laid-out block's size, in pixels. */
    juce::Rectangle<float> getBounds() const noexcept { return bounds; }

    /** The boxes drawn for characters no installed font has. */
    const juce::Path& getMissingBoxes() const noexcept { return missingBoxes; }

    /** Whether nothing is drawn. */
    bool isEmpty() const noexcept { return glyphs.empty(); }

    /** Whether the lines ran out and the last one ends in an ellipsis. */
    bool isCutShort() const noexcept { return cutShort; }

    /** Whether text needs this layout to read right: characters of scripts that are shaped or
        written right to left, or controls of direction. */
    static bool needsShaping (const juce::String& text);

private:
    Request request;
    std::vector<PlacedGlyph> glyphs;
    std::vector<Run> runs;
    juce::Path outlines, emboldened, missingBoxes;
    juce::Rectangle<float> bounds;
    bool cutShort = false;
};
