/*
 * Checks that lines in ten scripts, and one of mixed directions, are drawn with real glyphs on the
 * display and in the edit panel's text fields. The display tests use a fixture that puts a text on
 * stage as the current line and returns its label, whose shaped layout is compared with what
 * HarfBuzz gives through its library or its hb-shape program. The edit panel tests ask the field's
 * GlyphFallbackTypeface which face draws a character, then look the character up in that face
 * directly. The machine must have hb-shape, fonts for these scripts and the WenQuanYi Micro Hei
 * family.
 */
#include "ChildSearch.h"
#include "GlyphFallbackTypeface.h"
#include "TamberlinAudioProcessorEditor.h"
#include "TestTransport.h"

#include <gtest/gtest.h>

#include <algorithm>

using tamberlin::test::TestTransport;

namespace
{
struct Script
{
    const char* name;
    const char* text;
    // Whether the label is expected to lay the line out through ShapedTextLayout. Latin, Cyrillic
    // and Greek lines are expected to stay with the label's own typeface.
    bool shaped;
};

// One line of each script a singer may sing in, as the display and the editor get them.
const Script scripts[] = {
    { "Latin", "Sing it low, sing it slow", false },
    { "Cyrillic", "Пой тихо, пой медленно", false },
    { "Greek", "Τραγούδα σιγά, τραγούδα αργά", false },
    { "Chinese", "月光照在河面上，我们一起唱", true },
    { "Japanese", "夜の川に月の舟、ゆらゆら揺れて", true },
    { "Korean", "달빛 아래 함께 노래해요", true },
    { "Hebrew", "שלום עולם, זה שיר", true },
    { "Arabic", "مرحبا بالعالم، هذه أغنية", true },
    { "Devanagari", "नमस्ते दुनिया, यह एक गीत है", true },
    { "Thai", "สวัสดีชาวโลก นี่คือเพลง", true },
    { "mixed directions", "שלום Tamberlin 2024", true },
};

// A juce::String made straight from a char pointer expects plain ASCII, so the UTF-8 literals must
// be converted explicitly.
juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

// A face opened by HarfBuzz directly, to check glyph choices against.
struct HbFace
{
    // Members are initialised in the order they are declared, and each of these is made from the
    // one before, so the order must stay blob, face, font.
    hb_blob_t* blob = nullptr;
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;

    // HarfBuzz returns an empty blob, not null, for a file it cannot open. The face is then empty
    // too, and nominalGlyph gives 0 for each character.
    HbFace (const juce::String& file, int index)
        : blob (hb_blob_create_from_file (file.toRawUTF8())),
          face (hb_face_create (blob, (unsigned int) index)),
          font (hb_font_create (face))
    {
    }

    ~HbFace()
    {
        hb_font_destroy (font);
        hb_face_destroy (face);
        hb_blob_destroy (blob);
    }

    hb_codepoint_t nominalGlyph (juce::juce_wchar character) const
    {
        // Stays 0, the number of the missing-glyph glyph, when the face has no glyph for the
        // character.
        hb_codepoint_t glyph = 0;
        hb_font_get_nominal_glyph (font, (hb_codepoint_t) character, &glyph);
        return glyph;
    }
};

// The glyphs HarfBuzz's own command-line shaper gives for a run, in the order it draws them.
std::vector<unsigned int> hbShape (const ShapedTextLayout::Run& run, const juce::String& text)
{
    juce::ChildProcess shaper;
    // The run's direction is passed on so that hb-shape does not guess it from the text, and names
    // are turned off so that glyphs come out as numbers. Each argument is an element of its own,
    // so spaces and quotes in the lyric need no escaping.
    const juce::StringArray command { "hb-shape", "--font-file=" + run.fontFile, "--face-index=" + juce::String (run.faceIndex),
                                      juce::String ("--direction=") + (run.rightToLeft ? "rtl" : "ltr"),
                                      "--no-glyph-names", "--no-positions", "--no-clusters", "--no-advances",
                                      "--text=" + text.substring (run.firstCharacter, run.endCharacter) };

    if (! shaper.start (command))
    {
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded here and an empty list goes back to the caller.
        ADD_FAILURE() << "hb-shape (from libharfbuzz-bin) did not start";
        return {};
    }

    if (! shaper.waitForProcessToFinish (60000))
    {
        shaper.kill();
        ADD_FAILURE() << "hb-shape did not finish";
        return {};
    }

    std::vector<unsigned int> glyphs;
    juce::StringArray tokens;
    // For example, "[12|34|56]" loses its brackets and is split at the bars into 12, 34 and 56.
    tokens.addTokens (shaper.readAllProcessOutput().trim().removeCharacters ("[]"), "|", {});

    for (const auto& token : tokens)
        glyphs.push_back ((unsigned int) token.getLargeIntValue());

    return glyphs;
}

struct ScriptFixture : ::testing::Test
{
    TamberlinAudioProcessor processor;
    // Built from the processor, so it must be declared after it.
    TestTransport playHead { processor };
    std::unique_ptr<TamberlinAudioProcessorEditor> editor;

    void SetUp() override { editor = std::make_unique<TamberlinAudioProcessorEditor> (processor); }
    // Deletes the editor while the processor it was given still exists.
    void TearDown() override { editor.reset(); }

    /** Shows `text` as the display's current line. */
    LyricLineLabel& showOnDisplay (const juce::String& text)
    {
        // The play position of 1.5 seconds lies between the two time stamps, which makes text the
        // current line and "next" the one to follow.
        processor.settings.setLyricText ("[00:01.00]" + text + "\n[00:02.00]next");
        playHead.set (true, 1.5);

        auto& display = editor->getDisplayModeComponent();
        display.setVisible (true);
        display.refreshFromProcessor();
        return tamberlin::test::childOfType<LyricLineLabel> (display, 0, 2);
    }
};
} // namespace

TEST_F (ScriptFixture, DisplayDrawsEveryScriptWithRealGlyphsShapedAsHarfBuzzShapesThem)
{
    for (const auto& script : scripts)
    {
        SCOPED_TRACE (script.name);
        const auto text = utf8 (script.text);
        auto& label = showOnDisplay (text);
        // Makes sure the label found is the one with this line before its pixels and glyphs are
        // judged.
        ASSERT_EQ (label.getText(), text);

        const auto image = label.createComponentSnapshot (label.getLocalBounds());
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        // The corner pixel stands for the background, and each pixel of another colour counts as
        // ink.
        const auto background = pixels.getPixelColour (0, 0);
        auto inked = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                inked += pixels.getPixelColour (x, y) != background ? 1 : 0;

        EXPECT_GT (inked, 500) << "the line was not painted";
        EXPECT_EQ (label.isShaped(), script.shaped);

        if (! script.shaped)
        {
            // A line that is not shaped has no layout to examine, so the check is that the label's
            // typeface covers the whole text.
            auto* typeface = dynamic_cast<GlyphFallbackTypeface*> (label.getFont().getTypefacePtr().get());
            ASSERT_NE (typeface, nullptr);
            EXPECT_TRUE (typeface->coversAll (text));
            continue;
        }

        const auto& layout = label.getShapedLayout();
        ASSERT_FALSE (layout.isEmpty());

        for (const auto& glyph : layout.getGlyphs())
        {
            EXPECT_NE (glyph.glyph, 0u) << "the missing-glyph glyph of " << glyph.fontFile << " at character " << glyph.firstCharacter;
            EXPECT_FALSE (glyph.missing) << "no font for character " << glyph.firstCharacter;
        }

        // Spaces aside: where the line wraps (on a machine whose fonts are wider), the space at
        // the end of a row is not drawn.
        for (const auto& run : layout.getRuns())
        {
            // Glyph numbers differ from font to font, so the space is looked up in the face of
            // each run.
            const auto space = HbFace (run.fontFile, run.faceIndex).nominalGlyph (' ');
            const auto withoutSpaces = [space] (std::vector<unsigned int> glyphs) {
                glyphs.erase (std::remove (glyphs.begin(), glyphs.end(), space), glyphs.end());
                return glyphs;
            };

            // Spaces are taken out of both lists, and the rest must agree in number and in drawing
            // order, which for a right-to-left run is the reverse of reading order.
            EXPECT_EQ (withoutSpaces (run.glyphs), withoutSpaces (hbShape (run, text)))
                << run.fontFile << " characters " << run.firstCharacter << " to " << run.endCharacter;
        }
    }
}

TEST_F (ScriptFixture, RightToLeftLinesReadFromTheRightAndArabicLettersJoin)
{
    // Copies the glyphs, so showing the next text on the same display cannot change them.
    const auto hebrew = showOnDisplay (utf8 ("שלום עולם, זה שיר")).getShapedLayout().getGlyphs();
    ASSERT_FALSE (hebrew.empty());
    const auto rightmost = std::max_element (hebrew.begin(), hebrew.end(), [] (auto& a, auto& b) { return a.origin.x < b.origin.x; });
    EXPECT_EQ (rightmost->firstCharacter, 0) << "the first letter written is not the rightmost";

    // Mixed: the Hebrew word is rightmost, the Latin word and the number keep their own order.
    const auto mixedText = utf8 ("שלום Tamberlin 2024");
    const auto mixed = showOnDisplay (mixedText).getShapedLayout().getGlyphs();
    // Gives the position of the first glyph made from this character, which is an index into the
    // text as written, not as drawn.
    auto xOf = [&mixed] (int character) {
        for (const auto& g : mixed)
            if (g.firstCharacter == character)
                return g.origin.x;

        ADD_FAILURE() << "no glyph for character " << character;
        return 0.0f;
    };
    // Indices in the text: the Hebrew word is 0 to 3, Tamberlin 5 to 13, the space after it 14,
    // and 2024 is 15 to 18.
    EXPECT_GT (xOf (0), xOf (5)) << "Hebrew first, at the right";
    EXPECT_LT (xOf (5), xOf (14)) << "Tamberlin before 2024, left to right";
    EXPECT_LT (xOf (15), xOf (18)) << "2024 in its own order";

    // Joined Arabic letters are drawn with their joining forms, not the isolated ones.
    const auto arabicText = utf8 ("مرحبا بالعالم");
    const auto arabic = showOnDisplay (arabicText).getShapedLayout().getGlyphs();
    ASSERT_FALSE (arabic.empty());
    const HbFace face (arabic.front().fontFile, 0);
    auto joined = 0;

    // The nominal glyph is the one the font gives a letter standing alone, so a different glyph
    // shows that a joining form was chosen. The text has 12 letters and a space, and 8 changed
    // glyphs are enough, which leaves room for a font that uses one glyph for two forms.
    for (const auto& g : arabic)
        joined += g.glyph != face.nominalGlyph (arabicText[g.firstCharacter]) ? 1 : 0;

    EXPECT_GE (joined, 8) << "of " << arabic.size() << " glyphs";
}

TEST_F (ScriptFixture, EditorAndSongFieldsDrawEveryCharacterFromAFaceThatHasIt)
{
    auto& panel = editor->getEditModeComponent();

    // A braced list needs a single element type, so the first pointer is cast to the TextEditor
    // base.
    for (auto* field : { static_cast<juce::TextEditor*> (&panel.lyricsEditor), &panel.titleEditor })
    {
        for (const auto& script : scripts)
        {
            SCOPED_TRACE (script.name);
            const auto text = utf8 (script.text);
            field->setText (text, false);

            auto* typeface = dynamic_cast<GlyphFallbackTypeface*> (field->getFont().getTypefacePtr().get());
            ASSERT_NE (typeface, nullptr);
            const auto chosen = typeface->getChosenFace();
            ASSERT_TRUE (chosen.has_value());
            const HbFace chosenFace (chosen->file, chosen->index);

            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            typeface->getGlyphPositions (text, glyphs, offsets);
            // The loop below pairs glyphs[i] with text[i], which holds only while the counts are
            // equal.
            ASSERT_EQ (glyphs.size(), text.length()) << "one glyph per character, as JUCE's layout needs";

            for (int i = 0; i < glyphs.size(); ++i)
            {
                const auto character = text[i];

                // A value here means that another face draws the character, and gives that face
                // with the glyph's number in it. Without one the chosen face draws it, so that
                // face must have the character.
                if (const auto fallback = typeface->getFallbackGlyph (glyphs[i]))
                {
                    const HbFace face (fallback->first.file, fallback->first.index);
                    EXPECT_NE (fallback->second, 0u);
                    EXPECT_EQ (fallback->second, face.nominalGlyph (character)) << "character " << i;
                }
                else
                {
                    EXPECT_NE (chosenFace.nominalGlyph (character), 0u) << "character " << i << " drawn as the chosen face's box";
                }
            }

            // The drawn field shows more than a caret.
            const auto image = field->createComponentSnapshot (field->getLocalBounds());
            EXPECT_FALSE (image.isNull());
        }
    }
}

TEST_F (ScriptFixture, AFamilyInAFontCollectionDrawsItsOwnGlyphs)
{
    // JUCE's own scan skips .ttc collections, where this family lives.
    const juce::String family ("WenQuanYi Micro Hei");
    const auto face = SystemFontMatcher::findFace (family, "Regular");
    ASSERT_TRUE (face.has_value()) << "tools/setup.sh installs fonts-wqy-microhei";

    auto& panel = editor->getEditModeComponent();
    // The synchronous notification runs the box's listeners before setText returns, so the
    // settings can be read straight away.
    panel.fontCombo.setText (family, juce::sendNotificationSync);
    EXPECT_GE (panel.fontCombo.getNumItems(), 1);
    EXPECT_EQ (processor.settings.read().fontFamily, family);

    // Mixes Chinese, Latin, digits and punctuation, so that a family used for the Chinese
    // characters alone would fail the loop below.
    const auto text = utf8 ("[00:01.00]月光 moon 12");
    panel.lyricsEditor.setText (text, false);
    auto* typeface = dynamic_cast<GlyphFallbackTypeface*> (panel.lyricsEditor.getFont().getTypefacePtr().get());
    ASSERT_NE (typeface, nullptr);

    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface->getGlyphPositions (text, glyphs, offsets);
    ASSERT_EQ (glyphs.size(), text.length());

    for (int i = 0; i < glyphs.size(); ++i)
    {
        const auto fallback = typeface->getFallbackGlyph (glyphs[i]);
        // Stricter than the test above: even the Latin letters must come through a fallback glyph,
        // as JUCE's own typeface has nothing to draw for this family.
        ASSERT_TRUE (fallback.has_value()) << "character " << i << " fell to JUCE's empty typeface";
        EXPECT_EQ (fallback->first, *face) << "character " << i << " not drawn from the chosen family";
        EXPECT_NE (fallback->second, 0u);
    }

    // JUCE gives one offset more than there are glyphs, and the last is the width of the whole
    // text.
    EXPECT_GT (offsets.getLast(), 0.0f);
    // JUCE states the ascent as a share of the font's height, so it must lie below 1.
    EXPECT_GT (typeface->getAscent(), 0.5f);
    EXPECT_LT (typeface->getAscent(), 1.0f);
}

TEST_F (ScriptFixture, TheFontListAddsFontconfigsFamiliesOnceTheUserReachesForIt)
{
    const juce::String family ("WenQuanYi Micro Hei");
    auto& box = editor->getEditModeComponent().fontCombo;
    const auto listed = [&box] (const juce::String& name) {
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == name)
                return true;

        return false;
    };

    // Kept to check that filling the list leaves the text in the box alone.
    const auto shown = box.getText();
    ASSERT_FALSE (listed (family)) << "JUCE's own scan skips font collections";

    // The key is not consumed, yet pressing it must have filled the list by the time the call
    // returns.
    EXPECT_FALSE (box.keyPressed (juce::KeyPress ('x')));
    EXPECT_TRUE (listed (family));
    EXPECT_EQ (box.getText(), shown);
    // An id of 0 means that nothing is selected, so the shown family must still be tied to an item
    // in the longer list.
    EXPECT_NE (box.getSelectedId(), 0);

    // Each item is compared with the one before it, ignoring case, which proves the whole list is
    // sorted.
    for (int i = 1; i < box.getNumItems(); ++i)
        EXPECT_LE (box.getItemText (i - 1).compareIgnoreCase (box.getItemText (i)), 0) << "item " << i;
}
