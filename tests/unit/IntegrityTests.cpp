/*
 * Sends lyric text through the two places it is stored, the plug-in's saved state and an LRC file,
 * and compares what comes back. Each state test fills one processor, writes its state to a memory
 * block and restores that block into a second, fresh processor. The file test writes and reads one
 * temporary file over and over and predicts the change a save makes to line feeds. The random
 * tests seed their generators with fixed numbers, so a failing round comes up again on the next
 * run.
 */
#include "LrcFile.h"
#include "LyricParser.h"
#include "RandomText.h"
#include "TamberlinAudioProcessor.h"

#include <gtest/gtest.h>

using tamberlin::test::randomText;

TEST (Integrity, RandomTextsSurviveTheSavedState)
{
    juce::Random random (424242);

    for (int round = 0; round < 10000; ++round)
    {
        TamberlinAudioProcessor source;
        source.settings.setLyricText (randomText (random, 60));
        source.settings.set (&StateCodec::Settings::editableTitle, randomText (random, 8));
        source.settings.set (&StateCodec::Settings::editableArtist, randomText (random, 8));
        source.settings.set (&StateCodec::Settings::editableAlbum, randomText (random, 8));
        source.settings.set (&StateCodec::Settings::fontFamily, randomText (random, 5));

        juce::MemoryBlock block;
        source.getStateInformation (block);

        TamberlinAudioProcessor copy;
        copy.setStateInformation (block.getData(), (int) block.getSize());

        // Restoring lets non-empty song-information tags of the lyric text win over the fields.
        const auto tags = LyricParser::parse (source.settings.read().rawLyricText);
        // A tag "A" with a field "B" gives "A", and an empty tag gives "B". Comparing with the
        // source's field alone would fail in a round whose random lyrics happen to hold such a
        // tag.
        auto fieldAfterRestore = [] (const juce::String& tag, const juce::String& field) { return tag.isNotEmpty() ? tag : field; };

        ASSERT_EQ (copy.settings.read().rawLyricText, source.settings.read().rawLyricText) << "round " << round;
        ASSERT_EQ (copy.settings.read().editableTitle, fieldAfterRestore (tags.title, source.settings.read().editableTitle)) << "round " << round;
        ASSERT_EQ (copy.settings.read().editableArtist, fieldAfterRestore (tags.artist, source.settings.read().editableArtist)) << "round " << round;
        ASSERT_EQ (copy.settings.read().editableAlbum, fieldAfterRestore (tags.album, source.settings.read().editableAlbum)) << "round " << round;
        ASSERT_EQ (copy.settings.read().fontFamily, source.settings.read().fontFamily) << "round " << round;
    }
}

TEST (Integrity, RandomTextsSurviveAnLrcFileWithOnlyTheirLineFeedsChanged)
{
    juce::TemporaryFile temporary (".lrc");
    const auto file = temporary.getFile();
    juce::Random random (171717);

    for (int round = 0; round < 10000; ++round)
    {
        auto text = randomText (random, 60);

        // A leading U+FEFF is indistinguishable from a byte-order mark, which reading drops.
        if (text.startsWithChar ((juce::juce_wchar) 0xfeff))
            text = "x" + text;

        ASSERT_TRUE (LrcFile::write (file, text));
        const auto readBack = LrcFile::read (file).text;
        ASSERT_TRUE (readBack.has_value());

        // Pairs are folded to line feeds first, so that "a\r\nb" does not become "a\r\r\nb" in the
        // second step. A lone CR passes both steps unchanged.
        const auto expected = text.replace ("\r\n", "\n").replace ("\n", "\r\n");
        ASSERT_EQ (*readBack, expected) << "round " << round;
    }
}

TEST (Integrity, AFileWithOverlongUtf8SurvivesTheSavedState)
{
    // Found by fuzzing: an overlong encoding of character 0 in a file cut the lyric text short
    // when the state was saved.
    const char bytes[] = "[\xf0\x80\x80\x80x]\n[00:01.00]after \xc0\xaf";
    // The size leaves out the literal's terminator, and the stream reads the array in place, so
    // the array has to outlive it.
    juce::MemoryInputStream in (bytes, sizeof (bytes) - 1, false);
    const auto read = LrcFile::read (in).text;
    ASSERT_TRUE (read.has_value());
    const auto text = *read;

    EXPECT_EQ (text, juce::String::fromUTF8 ("[\xef\xbf\xbdx]\n[00:01.00]after /"));

    TamberlinAudioProcessor loaded;
    loaded.settings.setLyricText (text);
    juce::MemoryBlock block;
    loaded.getStateInformation (block);

    TamberlinAudioProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());
    // A text cut short at the overlong character would show here as a smaller byte count.
    EXPECT_EQ (restored.settings.read().rawLyricText.getNumBytesAsUTF8(), text.getNumBytesAsUTF8());
    ASSERT_EQ (restored.settings.read().parsedLyrics->lines.size(), 1u);
    EXPECT_EQ (restored.settings.read().parsedLyrics->lines[0].text, "after /");
}
