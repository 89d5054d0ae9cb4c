/*
 * Builds test strings by joining random pieces, each with even odds a fixed snippet or a single
 * code point. All randomness is drawn from the caller's generator, so the same starting seed
 * repeats the same text.
 */
#include "RandomText.h"

namespace tamberlin::test
{
namespace
{
juce::juce_wchar randomCodePoint (juce::Random& random)
{
    // Draws 6 and 7 share the default, giving printable ASCII two chances in eight. The ranges
    // leave out 0, which would end the string, and the surrogates 0xd800 to 0xdfff.
    switch (random.nextInt (8))
    {
        case 0:
            return (juce::juce_wchar) (1 + random.nextInt (31));
        case 1:
            return (juce::juce_wchar) (0x80 + random.nextInt (0x780));
        case 2:
            return (juce::juce_wchar) (0x800 + random.nextInt (0xd800 - 0x800));
        case 3:
            return (juce::juce_wchar) (0xe000 + random.nextInt (0x10000 - 0xe000));
        case 4:
            return (juce::juce_wchar) (0x10000 + random.nextInt (0x110000 - 0x10000));
        case 5:
            return random.nextBool() ? 0xfffe : 0xffff;
        default:
            return (juce::juce_wchar) (32 + random.nextInt (95));
    }
}
} // namespace

juce::String randomText (juce::Random& random, int maxPieces)
{
    const char* pieces[] = { "\n", "\r\n", "\r", "\t", "&", "\"", "'", "<", ">", "^", "`", "&amp;", "]]>", "<!--", "[ti:", "]", "[00:01.00]", " " };
    juce::String text;

    for (int n = random.nextInt (maxPieces + 1); --n >= 0;)
    {
        if (random.nextBool())
            text << pieces[random.nextInt ((int) std::size (pieces))];
        else
            text << juce::String::charToString (randomCodePoint (random));
    }

    return text;
}
} // namespace tamberlin::test
