// Saved states from old, damaged or malicious project files. Each must leave the host running,
// quickly and within bounded memory, and a block that cannot be read safely must change nothing.

#include "HostState.h"
#include "TamberlinAudioProcessor.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace
{
juce::MemoryBlock blockWithText (const juce::String& xml)
{
    return HostState::makePluginBlock (xml);
}

long peakResidentMegabytes()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Reading these blocks takes about a second at most; a reader that is quadratic in what it reads
// takes minutes. The bound is far above the first on a busy machine with sanitizers, far below
// the second.
constexpr double hangSeconds = 60.0;

struct Outcome
{
    double seconds;
    long peakGrowthMegabytes;
};

Outcome restore (TamberlinAudioProcessor& p, const juce::MemoryBlock& block)
{
    const auto peakBefore = peakResidentMegabytes();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    p.setStateInformation (block.getData(), (int) block.getSize());
    return { (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0, peakResidentMegabytes() - peakBefore };
}

juce::uint32 makeDistinct (TamberlinAudioProcessor& p)
{
    p.settings.setLyricText ("[00:01.00]kept");
    p.settings.set (&StateCodec::Settings::editableTitle, "Kept");
    p.settings.set (&StateCodec::Settings::fontFamily, "Kept Font");
    p.settings.set (&StateCodec::Settings::fontColour, juce::Colour (0xff112233));
    return p.settings.read().generation;
}

void expectUnchanged (const TamberlinAudioProcessor& p, juce::uint32 generation)
{
    EXPECT_EQ (p.settings.read().rawLyricText, "[00:01.00]kept");
    EXPECT_EQ (p.settings.read().editableTitle, "Kept");
    EXPECT_EQ (p.settings.read().fontFamily, "Kept Font");
    EXPECT_EQ (p.settings.read().fontColour, juce::Colour (0xff112233));
    EXPECT_EQ (p.settings.read().generation, generation) << "nothing changed, not even the lyric model";
}

juce::String nested (int depth, bool closed)
{
    juce::MemoryOutputStream out;

    for (int i = 0; i < depth; ++i)
        out << "<a>";

    if (closed)
        for (int i = 0; i < depth; ++i)
            out << "</a>";

    return out.toString();
}
/** A root with `count` distinct attributes and then the first one again, which makes it
    malformed: every name must be checked against all before it. */
juce::String manyAttributesThenADuplicate (int count)
{
    juce::MemoryOutputStream out;
    out << "<TamberlinState";

    for (int i = 0; i < count; ++i)
        out << " a" << i << "=\"\"";

    out << " a0=\"\"/>";
    return out.toString();
}
} // namespace

TEST (HostileState, MalformedBlocksAreRefusedQuickly)
{
    juce::String laughs = R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol">)";
    laughs << R"(<!ENTITY lol1 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">)";

    for (int i = 2; i <= 9; ++i)
        laughs << "<!ENTITY lol" << i << " \"" << juce::String::repeatedString ("&lol" + juce::String (i - 1) + ";", 10) << "\">";

    laughs << R"(]><TamberlinState rawLyricText="&lol9;"/>)";

    juce::MemoryOutputStream unclosedHuge;
    unclosedHuge << R"(<TamberlinState rawLyricText=")";
    for (int i = 0; i < 100 * 1024; ++i)
        unclosedHuge << juce::String::repeatedString ("x", 1024);

    juce::MemoryBlock randomBytes (100 * 1024 * 1024);
    juce::Random (7).fillBitsRandomly (randomBytes.getData(), randomBytes.getSize());

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "entities expanding a billion times", blockWithText (laughs) },
        { "100,000 unclosed levels", blockWithText (nested (100000, false)) },
        { "100 MB attribute never closed", blockWithText (unclosedHuge.toString()) },
        { "100 MB of random bytes", randomBytes },
        { "100,000 attributes, then one of them again", blockWithText (manyAttributesThenADuplicate (100000)) },
    };

    for (const auto& [name, block] : cases)
    {
        SCOPED_TRACE (name);
        TamberlinAudioProcessor p;
        const auto generation = makeDistinct (p);

        const auto outcome = restore (p, block);
        expectUnchanged (p, generation);
        EXPECT_LT (outcome.seconds, hangSeconds);
        EXPECT_LT (outcome.peakGrowthMegabytes, 1024);
        std::cout << "[          ] " << name << ": " << outcome.seconds << " s, peak memory +" << outcome.peakGrowthMegabytes << " MB\n";
    }
}

TEST (HostileState, DeepButWellFormedNestingIsReadWithoutRecursion)
{
    TamberlinAudioProcessor p;
    makeDistinct (p);

    const auto outcome = restore (p, blockWithText (nested (100000, true)));

    // A well-formed block is read like any other: its root has no attributes, so the texts become
    // empty and the settings without attributes keep their values.
    EXPECT_EQ (p.settings.read().rawLyricText, "");
    EXPECT_EQ (p.settings.read().fontFamily, "Kept Font");
    EXPECT_LT (outcome.seconds, hangSeconds);
}

TEST (HostileState, AttributesOfSeveralMegabytesAreRestoredWhole)
{
    juce::Random random (99);
    juce::MemoryOutputStream lyrics;

    for (int line = 0; lyrics.getDataSize() < 8 * 1024 * 1024; ++line)
        lyrics << juce::String::formatted ("[%02d:%02d.%02d]", (line / 6000) % 100, (line / 100) % 60, line % 100)
               << "Gr\xc3\xbc\xc3\x9f & <" << random.nextInt() << ">\n";

    TamberlinAudioProcessor source;
    source.settings.setLyricText (lyrics.toString());
    source.settings.set (&StateCodec::Settings::editableAlbum, juce::String::repeatedString ("album ", 500000));

    juce::MemoryBlock block;
    source.getStateInformation (block);

    TamberlinAudioProcessor copy;
    const auto outcome = restore (copy, block);

    EXPECT_EQ (copy.settings.read().rawLyricText, source.settings.read().rawLyricText);
    EXPECT_EQ (copy.settings.read().editableAlbum, source.settings.read().editableAlbum);
    EXPECT_GT (copy.settings.read().parsedLyrics->lines.size(), 100000u);
    EXPECT_LT (outcome.seconds, hangSeconds);
    std::cout << "[          ] " << block.getSize() / (1024 * 1024) << " MB state: " << outcome.seconds << " s\n";
}

TEST (HostileState, SurrogatesAreRestoredAsTheCharactersTheyStandForOrReplaced)
{
    // A pair as references, a pair in the three-byte form CESU-8 writes, and one alone each way.
    TamberlinAudioProcessor p;
    const auto text = juce::String::fromUTF8 ("[00:01.00]a &#xD83C;&#xDFB5; b \xed\xa0\xbc\xed\xbe\xb5 c &#xD800; d \xed\xb0\x80 e");
    const auto block = blockWithText ("<TamberlinState rawLyricText=\"" + text + "\" editableTitle=\"T&#xDFB5;\" fontFamily=\"Sans\"/>");
    p.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (p.settings.read().rawLyricText,
               juce::String::fromUTF8 ("[00:01.00]a \xf0\x9f\x8e\xb5 b \xf0\x9f\x8e\xb5 c \xef\xbf\xbd d \xef\xbf\xbd e"));
    EXPECT_EQ (p.settings.read().editableTitle, juce::String::fromUTF8 ("T\xef\xbf\xbd"));
    EXPECT_EQ (p.settings.read().fontFamily, "Sans") << "nothing else lost";
}
