// Arbitrary text as lyrics: the fast parser must agree with the obvious reading of the format,
// and converting timing in other forms gives a text the parser reads whole, once and for all,
// never larger than the largest text that loads.

#include "FuzzEntryPoints.h"
#include "FuzzSupport.h"
#include "LrcConversion.h"
#include "LrcFile.h"
#include "LyricParser.h"
#include "ReferenceParser.h"

#include <algorithm>

using tamberlin::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = tamberlin::fuzz::textFrom (data, size);
    const auto parsed = LyricParser::parse (text);
    const auto reference = tamberlin::test::parseByTheBook (text);

    require (parsed.title == reference.title && parsed.artist == reference.artist && parsed.album == reference.album,
             "song information agrees with the reference");
    require (parsed.lines.size() == reference.lines.size(), "as many lines as the reference");
    require (std::is_sorted (parsed.lines.begin(), parsed.lines.end(), [] (const LyricLine& a, const LyricLine& b) { return a.time < b.time; }),
             "lines in time order");

    // Lines with equal times may come in any order, so both are compared in one order.
    const auto byTimeThenText = [] (std::vector<LyricLine> lines) {
        std::sort (lines.begin(), lines.end(), [] (const LyricLine& a, const LyricLine& b) { return a.time < b.time || (a.time == b.time && a.text < b.text); });
        return lines;
    };

    const auto ours = byTimeThenText (parsed.lines), theirs = byTimeThenText (reference.lines);

    for (size_t i = 0; i < ours.size(); ++i)
    {
        require (ours[i].time == theirs[i].time, "same times as the reference");
        require (ours[i].text == theirs[i].text, "same texts as the reference");
    }

    const auto conversion = LrcConversion::convert (text);
    const auto& survey = conversion.survey;
    require (LrcConversion::isNeeded (text) == survey.needsConversion(), "the quick survey agrees with the full one");
    require ((survey.needsConversion() && ! survey.tooLargeToConvert) || conversion.text == text,
             "a text that needs nothing, or would be too large converted, comes back as it was");
    require (conversion.text == text || conversion.text.getNumBytesAsUTF8() <= (size_t) LrcFile::largestSize,
             "converting never makes a text larger than the largest that loads");
    require (survey.tooLargeToConvert || ! LrcConversion::isNeeded (conversion.text), "converted once is enough");

    return 0;
}
