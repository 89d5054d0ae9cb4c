/*
 * Checks the block a processor hands to the host as its saved state, and what it makes of such
 * blocks on restore. Most tests wrap XML text in a block, restore it into a new processor and read
 * the settings back; the others save a processor and compare bytes or text. Rejection tests first
 * move the settings away from their defaults and note the generation, since a partial restore
 * would otherwise go unseen. The remaining cases fix how missing, odd or out-of-range attributes
 * are read.
 */
#include "HostState.h"
#include "TamberlinAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// A block is four bytes of magic, a four-byte length, the text and a closing zero. With the
// default of -1 the true length stays; any other value overwrites bytes 4 to 7 so that header and
// text disagree. The parameter is 64 bits wide so that -1 remains distinct from every unsigned
// 32-bit length, such as 0xfffffff0.
juce::MemoryBlock blockWithText (const juce::String& xml, juce::int64 lengthField = -1)
{
    auto block = HostState::makePluginBlock (xml);

    if (lengthField >= 0)
    {
        // The field is little-endian on every machine, so the value is swapped only on a
        // big-endian one.
        const auto value = juce::ByteOrder::swapIfBigEndian ((juce::uint32) lengthField);
        std::memcpy (static_cast<char*> (block.getData()) + 4, &value, sizeof (value));
    }

    return block;
}

// Skips the 8 header bytes and leaves out the closing zero, 9 bytes in all, so the block must hold
// at least that many.
juce::String xmlOf (const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

void restore (TamberlinAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

/** Makes every setting differ from the defaults, so that a restore that ran would show, and
    gives the settings' generation then, which any change at all advances. */
juce::uint32 makeDistinct (TamberlinAudioProcessor& p)
{
    p.settings.setLyricText ("[00:01.00]kept");
    p.settings.set (&StateCodec::Settings::editableTitle, "Kept Title");
    p.settings.set (&StateCodec::Settings::editableArtist, "Kept Artist");
    p.settings.set (&StateCodec::Settings::editableAlbum, "Kept Album");
    p.settings.set (&StateCodec::Settings::fontFamily, "Kept Font");
    p.settings.set (&StateCodec::Settings::fontColour, juce::Colour (0xff112233));
    p.settings.set (&StateCodec::Settings::editFontSize, 23.0f);
    p.settings.set (&StateCodec::Settings::textEditorBackgroundColour, juce::Colour (0xff445566));
    p.settings.set (&StateCodec::Settings::displayBackgroundColour, juce::Colour (0xff778899));
    return p.settings.read().generation;
}

// Exact comparison of the font size is sound because 23 has an exact float form and is stored
// without arithmetic.
void expectDistinctUnchanged (const TamberlinAudioProcessor& p, juce::uint32 generation)
{
    EXPECT_EQ (p.settings.read().rawLyricText, "[00:01.00]kept");
    EXPECT_EQ (p.settings.read().editableTitle, "Kept Title");
    EXPECT_EQ (p.settings.read().editableArtist, "Kept Artist");
    EXPECT_EQ (p.settings.read().editableAlbum, "Kept Album");
    EXPECT_EQ (p.settings.read().fontFamily, "Kept Font");
    EXPECT_EQ (p.settings.read().fontColour, juce::Colour (0xff112233));
    EXPECT_EQ (p.settings.read().editFontSize, 23.0f);
    EXPECT_EQ (p.settings.read().textEditorBackgroundColour, juce::Colour (0xff445566));
    EXPECT_EQ (p.settings.read().displayBackgroundColour, juce::Colour (0xff778899));
    EXPECT_EQ (p.settings.read().generation, generation) << "a rejected block changes nothing, not even the lyric model";
}

// The values differ from both the defaults and those of makeDistinct, so a restore always shows.
// The title tag says T while the saved title says Title, which lets a test see which one wins. The
// line break is a character reference that the parser turns back into a newline.
const char* const allAttributes =
    R"(rawLyricText="[ti:T]&#10;[00:02.00]two" editableTitle="Title" editableArtist="Artist" editableAlbum="Album" )"
    R"(fontFamily="Serif" fontColour="ff010203" editFontSize="20.5" textEditorBackgroundColour="ff040506" )"
    R"(displayBackgroundColour="ff070809")";
} // namespace

TEST (State, FreshInstanceWritesTheExactBlock)
{
    TamberlinAudioProcessor p;
    const auto block = HostState::savedBy (p);

    const juce::String expectedXml =
        R"(<?xml version="1.0" encoding="UTF-8"?> <TamberlinState rawLyricText="" editableTitle="" editableArtist="" )"
        R"(editableAlbum="" fontFamily="&lt;Sans-Serif&gt;" fontColour="ffe0e0e0" editFontSize="16.0" )"
        R"(textEditorBackgroundColour="ff1e1e1e" displayBackgroundColour="ff000000"/>)";

    // Compares whole blocks, so attribute order, spacing and number format are all fixed here, as
    // well as the header.
    EXPECT_EQ (block, blockWithText (expectedXml));

    // The size is unsigned, so subtracting 9 from a smaller one would wrap round; the test stops
    // here instead.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    // The length counts the text alone: the block less 4 bytes of magic, 4 of length and the
    // closing zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
}

TEST (State, RoundTripKeepsEveryMemberAndRebuildsTheLyrics)
{
    TamberlinAudioProcessor source;
    // Mixes CR LF, LF and a lone CR with a tab, XML's special characters and UTF-8 sequences of
    // two, three and four bytes. Each would be altered by a writer that failed to escape it or a
    // parser that normalised white space.
    source.settings.setLyricText (juce::String::fromUTF8 ("[00:01.00]Line one\r\n[00:02.50]\tTabbed & \"quoted\" <tag> ^caret `grave`\n"
                                                          "[00:03.00]Gr\xc3\xbc\xc3\x9f\xc3\xa9 \xe2\x99\xaa \xf0\x9f\x8e\xa4\rlone CR"));
    source.settings.set (&StateCodec::Settings::editableTitle, juce::String::fromUTF8 ("T\xc3\xadtulo\nwith break"));
    source.settings.set (&StateCodec::Settings::editableArtist, "A & B <live>");
    source.settings.set (&StateCodec::Settings::editableAlbum, "Tab\there ^ `");
    source.settings.set (&StateCodec::Settings::fontFamily, juce::String::fromUTF8 ("Fira \xc3\x9cmlaut"));
    // One colour is half transparent and another below is all zero, so alpha must survive and a
    // zero colour must not pass for a missing one.
    source.settings.set (&StateCodec::Settings::fontColour, juce::Colour (0x80a0b0c0));
    source.settings.set (&StateCodec::Settings::editFontSize, 27.25f);
    source.settings.set (&StateCodec::Settings::textEditorBackgroundColour, juce::Colour (0x00000000));
    source.settings.set (&StateCodec::Settings::displayBackgroundColour, juce::Colour (0xff0000ff));

    const auto block = HostState::savedBy (source);
    const auto xml = xmlOf (block);

    // Accented letters, the note and the emoji must therefore be stored as character references.
    for (auto c : xml)
        ASSERT_TRUE (c >= 32 && c < 127) << "the stored text is pure ASCII";

    for (auto* reference : { "&amp;", "&quot;", "&lt;", "&gt;", "&#94;", "&#96;", "&#9;", "&#10;", "&#13;" })
        EXPECT_TRUE (xml.contains (reference)) << reference;

    TamberlinAudioProcessor copy;
    restore (copy, block);

    // Compares with what the source holds rather than with the literals above, so only losses
    // between saving and restoring count.
    EXPECT_EQ (copy.settings.read().rawLyricText, source.settings.read().rawLyricText);
    EXPECT_EQ (copy.settings.read().editableTitle, source.settings.read().editableTitle);
    EXPECT_EQ (copy.settings.read().editableArtist, source.settings.read().editableArtist);
    EXPECT_EQ (copy.settings.read().editableAlbum, source.settings.read().editableAlbum);
    EXPECT_EQ (copy.settings.read().fontFamily, source.settings.read().fontFamily);
    EXPECT_EQ (copy.settings.read().fontColour, source.settings.read().fontColour);
    EXPECT_EQ (copy.settings.read().editFontSize, source.settings.read().editFontSize);
    EXPECT_EQ (copy.settings.read().textEditorBackgroundColour, source.settings.read().textEditorBackgroundColour);
    EXPECT_EQ (copy.settings.read().displayBackgroundColour, source.settings.read().displayBackgroundColour);

    // Only the text is saved, so these lines show that the restore parsed it again. The size is
    // asserted because the next line indexes into the list.
    ASSERT_EQ (copy.settings.read().parsedLyrics->lines.size(), 3u);
    EXPECT_EQ (copy.settings.read().parsedLyrics->lines[1].text, "\tTabbed & \"quoted\" <tag> ^caret `grave`");
    // Saving the copy must give the same bytes, which also catches a difference in anything not
    // compared above.
    EXPECT_EQ (HostState::savedBy (copy), block);
}

TEST (State, UnreadableBlocksChangeNothing)
{
    // The blocks cut or altered from this one are bad only in that respect, since the whole would
    // be accepted.
    const auto wellFormed = blockWithText ("<TamberlinState " + juce::String (allAttributes) + "/>");

    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
    };
    std::vector<Case> cases;

    // Sizes 0 to 8 cover every cut within the header and the bare header itself, none of which
    // leaves room for text.
    for (size_t size = 0; size <= 8; ++size)
        cases.push_back ({ "short block", juce::MemoryBlock (wellFormed.getData(), size) });

    auto wrongMagic = wellFormed;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    cases.push_back ({ "wrong magic", wrongMagic });

    cases.push_back ({ "zero length", blockWithText ("<TamberlinState/>", 0) });
    // Read as a signed 32-bit number, 0xfffffff0 is -16. The text is valid here, so the length
    // alone has to cause the rejection.
    cases.push_back ({ "negative length", blockWithText ("<TamberlinState/>", 0xfffffff0) });
    cases.push_back ({ "not XML", blockWithText ("just some words") });
    cases.push_back ({ "unclosed element", blockWithText ("<TamberlinState rawLyricText=\"x\"") });
    cases.push_back ({ "mismatched tags", blockWithText ("<TamberlinState></Other>") });
    cases.push_back ({ "bad attribute", blockWithText ("<TamberlinState rawLyricText=x/>") });
    cases.push_back ({ "empty text", blockWithText ("") });
    // This entity belongs to HTML; XML itself predefines only amp, lt, gt, quot and apos.
    cases.push_back ({ "undeclared entity", blockWithText ("<TamberlinState rawLyricText=\"&nbsp;\"/>") });
    cases.push_back ({ "document type declaration", blockWithText ("<!DOCTYPE x><TamberlinState rawLyricText=\"x\"/>") });
    cases.push_back ({ "two root elements", blockWithText ("<TamberlinState/><TamberlinState/>") });
    cases.push_back ({ "duplicate attribute", blockWithText ("<TamberlinState rawLyricText=\"a\" rawLyricText=\"b\"/>") });

    // Found by fuzzing: a lead byte that claims more bytes than the block holds, and an overlong
    // sequence, which JUCE keeps as it is and later overruns a buffer with.
    for (const char* bytes : { "<TamberlinState rawLyricText=\"\xf0", "<TamberlinState rawLyricText=\"\xff\"/>", "<TamberlinState rawLyricText=\"\xc3\"/>",
                               "<TamberlinState editFontSize=\"+6E7\xc0\xaf\"/>" })
    {
        // The block is written by hand so that the bad bytes do not pass through a juce::String
        // first. writeInt is little-endian, so the magic comes out as the bytes 56 43 32 21, which
        // spell VC2!. No closing zero follows: in the first case F0 announces four bytes but is
        // the last byte of the block. C0 AF in the last case is a two-byte form of the slash,
        // which UTF-8 forbids.
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) std::strlen (bytes));
        out.write (bytes, std::strlen (bytes));
        cases.push_back ({ "invalid UTF-8", out.getMemoryBlock() });
    }

    for (const auto& c : cases)
    {
        // The size tells the nine short blocks apart, which share one name.
        SCOPED_TRACE (c.name + juce::String (" of ") + juce::String ((int) c.block.getSize()) + " bytes");
        // Each case gets its own processor, so a block that does get through cannot spoil the
        // cases after it.
        TamberlinAudioProcessor p;
        const auto generation = makeDistinct (p);
        restore (p, c.block);
        expectDistinctUnchanged (p, generation);
    }

    TamberlinAudioProcessor p;
    const auto generation = makeDistinct (p);
    // The cases above all pass through a MemoryBlock, so the explicit null pointer is tried
    // separately.
    p.setStateInformation (nullptr, 0);
    expectDistinctUnchanged (p, generation);
}

TEST (State, ToleratedBlocksAreRead)
{
    TamberlinAudioProcessor p;
    // Starting from other values shows that the ones read below came from the block.
    makeDistinct (p);

    const auto xml = "<TamberlinState " + juce::String (allAttributes) + "/>";
    // The length field claims a million bytes, far more than the block holds, and everything else
    // is correct.
    restore (p, blockWithText (xml, 1000000));

    EXPECT_EQ (p.settings.read().rawLyricText, "[ti:T]\n[00:02.00]two") << "a length field past the block reads what is there";
    EXPECT_EQ (p.settings.read().editableTitle, "T") << "the title tag wins over the saved title";
    EXPECT_EQ (p.settings.read().fontFamily, "Serif");
    EXPECT_EQ (p.settings.read().editFontSize, 20.5f);
    EXPECT_EQ (p.settings.read().displayBackgroundColour, juce::Colour (0xff070809));
    // Only the stamped line counts; the title tag is not a lyric line.
    ASSERT_EQ (p.settings.read().parsedLyrics->lines.size(), 1u);

    TamberlinAudioProcessor other;
    // Both the unfamiliar root name and the child element have to be tolerated.
    restore (other, blockWithText ("<SomethingElse " + juce::String (allAttributes) + "><child/></SomethingElse>"));
    EXPECT_EQ (other.settings.read().editableArtist, "Artist") << "any root element is read";
    EXPECT_EQ (other.settings.read().fontColour, juce::Colour (0xff010203));
}

// Without their attributes the lyrics, title, artist and album become empty, while the font,
// colours and size keep what the processor had. Swapping these rules would either leave an old
// song in a restored project or reset its appearance.
TEST (State, MissingAttributesFollowTheirOwnRule)
{
    TamberlinAudioProcessor p;
    makeDistinct (p);
    restore (p, blockWithText ("<TamberlinState/>"));

    EXPECT_EQ (p.settings.read().rawLyricText, "");
    EXPECT_TRUE (p.settings.read().parsedLyrics->lines.empty());
    EXPECT_EQ (p.settings.read().editableTitle, "");
    EXPECT_EQ (p.settings.read().editableArtist, "");
    EXPECT_EQ (p.settings.read().editableAlbum, "");
    EXPECT_EQ (p.settings.read().fontFamily, "Kept Font");
    EXPECT_EQ (p.settings.read().fontColour, juce::Colour (0xff112233));
    EXPECT_EQ (p.settings.read().editFontSize, 23.0f);
    EXPECT_EQ (p.settings.read().textEditorBackgroundColour, juce::Colour (0xff445566));
    EXPECT_EQ (p.settings.read().displayBackgroundColour, juce::Colour (0xff778899));
}

TEST (State, ValuesAreReadAsTheirTextSays)
{
    struct Case
    {
        const char* colourText;
        juce::uint32 colour;
        const char* sizeText;
        float size;
    };

    // Colours are read as hex digits, skipping other characters and keeping the last eight:
    // 123456789a gives 3456789a, and 7f gives 0000007f, which is fully transparent. Sizes take the
    // leading number, so 18.5pt gives 18.5, and text without one gives 0. A negative size is kept
    // as it is, with no lower bound applied.
    const Case cases[] = {
        { "FF00FF00", 0xff00ff00, "18", 18.0f },
        { "#ff00ff00", 0xff00ff00, "18.5pt", 18.5f },
        { "", 0x00000000, "", 0.0f },
        { "ghost", 0x00000000, "huge", 0.0f },
        { "123456789a", 0x3456789a, "-4", -4.0f },
        { "7f", 0x0000007f, "0", 0.0f },
        // Found by fuzzing: JUCE's reading of a long exponent overflowed an int.
        { "ff000000", 0xff000000, "+6777E777777777777777771", std::numeric_limits<float>::infinity() },
        { "ff000000", 0xff000000, "-2.5e-0000000000000000000000000777777777777", -0.0f },
        { "ff000000", 0xff000000, "1.5e+0000002", 150.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.colourText) + " / " + c.sizeText);
        TamberlinAudioProcessor p;
        // One text goes into all three colour attributes, so they must share the same reading.
        restore (p, blockWithText (juce::String ("<TamberlinState fontColour=\"") + c.colourText
                                   + "\" textEditorBackgroundColour=\"" + c.colourText
                                   + "\" displayBackgroundColour=\"" + c.colourText
                                   + "\" editFontSize=\"" + c.sizeText + "\"/>"));
        EXPECT_EQ (p.settings.read().fontColour.getARGB(), c.colour);
        EXPECT_EQ (p.settings.read().textEditorBackgroundColour.getARGB(), c.colour);
        EXPECT_EQ (p.settings.read().displayBackgroundColour.getARGB(), c.colour);
        // Equality holds for two infinities, and it treats -0 and 0 as equal, so the sign of the
        // underflowed size is not checked. Leading zeros in an exponent do not count: 1.5e+0000002
        // is 1.5 times 100, or 150.
        EXPECT_EQ (p.settings.read().editFontSize, c.size);
    }
}

TEST (State, SongInformationTagsOverrideTheSavedFieldsOnlyWhenNotEmpty)
{
    struct Case
    {
        const char* lyrics;
        const char* expectedTitle;
    };

    // When a tag is repeated the last one decides, so First followed by an empty tag leaves the
    // saved title in place. These texts go into the XML unescaped, which is why the line break is
    // already written as a reference.
    const Case cases[] = {
        { "[ti:From Tag]", "From Tag" },
        { "[ti:]", "Saved" },
        { "[00:01.00]no tags", "Saved" },
        { "[ti:First]&#10;[ti:]", "Saved" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lyrics);
        TamberlinAudioProcessor p;
        restore (p, blockWithText (juce::String ("<TamberlinState rawLyricText=\"") + c.lyrics
                                   + "\" editableTitle=\"Saved\" editableArtist=\"Saved Artist\"/>"));
        EXPECT_EQ (p.settings.read().editableTitle, c.expectedTitle);
        // No case has an artist tag, so a title tag must not disturb the other saved fields.
        EXPECT_EQ (p.settings.read().editableArtist, "Saved Artist");
    }
}

TEST (State, VoiceSettingsAreSavedOnlyWhenChangedAndReadWithinTheirBounds)
{
    TamberlinAudioProcessor fresh;
    // With both voice settings at their defaults neither attribute is written, so this text is the
    // base to which the cases below add.
    const auto nine = xmlOf (HostState::savedBy (fresh));

    struct Saved
    {
        bool snap;
        double lead;
        const char* added;
    };

    // The defaults are true and 0.0. Each added text begins with a space so that it can be spliced
    // in just before the closing of the element.
    const Saved saved[] = {
        { true, 0.0, "" },
        { false, 0.0, R"( snapToVoice="0")" },
        { true, 0.5, R"( showLinesEarly="0.5")" },
        { false, 1.0, R"( snapToVoice="0" showLinesEarly="1.0")" },
    };

    for (const auto& c : saved)
    {
        SCOPED_TRACE (c.added);
        TamberlinAudioProcessor p;
        p.settings.set (&StateCodec::Settings::snapToVoice, c.snap);
        p.settings.set (&StateCodec::Settings::showLinesEarly, c.lead);
        const auto block = HostState::savedBy (p);

        // After the nine attributes, in this order.
        EXPECT_EQ (xmlOf (block), nine.replace ("/>", juce::String (c.added) + "/>"));

        TamberlinAudioProcessor copy;
        // The copy starts with the opposite switch and a lead that no case saves, so the restore
        // has to set both. In the first case the block names neither, yet false must become true
        // and 0.25 must become 0, unlike the font and colours, which keep their values when
        // absent.
        copy.settings.set (&StateCodec::Settings::snapToVoice, ! c.snap);
        copy.settings.set (&StateCodec::Settings::showLinesEarly, 0.25);
        restore (copy, block);
        EXPECT_EQ (copy.settings.read().snapToVoice, c.snap);
        EXPECT_EQ (copy.settings.read().showLinesEarly, c.lead) << "an absent attribute restores the default";
    }

    struct Read
    {
        const char* attributes;
        bool snap;
        double lead;
    };

    // The switch turns off for false or 0, even with spaces around it, and unknown text leaves it
    // on. The lead is held between 0 and 1, so 5 becomes 1 and -2 becomes 0; a trailing unit is
    // ignored, and nan gives 0 rather than slipping past the bounds.
    const Read read[] = {
        { R"(snapToVoice="false")", false, 0.0 },
        { R"(snapToVoice=" 0 ")", false, 0.0 },
        { R"(snapToVoice="1")", true, 0.0 },
        { R"(snapToVoice="no idea")", true, 0.0 },
        { R"(showLinesEarly="5")", true, 1.0 },
        { R"(showLinesEarly="-2")", true, 0.0 },
        { R"(showLinesEarly="0.35s")", true, 0.35 },
        { R"(showLinesEarly="nan")", true, 0.0 },
    };

    for (const auto& c : read)
    {
        SCOPED_TRACE (c.attributes);
        TamberlinAudioProcessor p;
        restore (p, blockWithText (juce::String ("<TamberlinState ") + c.attributes + "/>"));
        EXPECT_EQ (p.settings.read().snapToVoice, c.snap);
        // 0.35 has no exact binary form, so a difference of a few units in the last place is
        // allowed here.
        EXPECT_DOUBLE_EQ (p.settings.read().showLinesEarly, c.lead);
    }
}
