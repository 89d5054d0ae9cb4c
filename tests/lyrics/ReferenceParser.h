#pragma once

#include "ParsedLyrics.h"

namespace tamberlin::test
{
/** The LRC format read the slow, obvious way, with JUCE's own string tools: a reference the
    real parser is compared with. Lines of equal time keep their text order. */
ParsedLyrics parseByTheBook (const juce::String& text);
} // namespace tamberlin::test
