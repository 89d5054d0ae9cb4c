// Bytes as an .lrc file on disk, through what "Load LRC" does once the file is chosen: read with
// the size and word checks, in the encoding guessed (what "Load" takes in the question a legacy
// encoding asks), its timing surveyed and, where it needs it, converted (what "Convert" takes).
// A file refused names one of the known reasons; a UTF-8 file in the plug-in's own form loads
// as it is; a converted text needs no second conversion, stays within the largest text that
// loads, and every line it stamps is one the parser reads.

#include "FuzzEntryPoints.h"
#include "FuzzSupport.h"
#include "LrcConversion.h"
#include "LrcFile.h"
#include "LrcLines.h"
#include "LrcStampForms.h"
#include "LrcTimeStamp.h"
#include "LyricParser.h"

#include <cstring>

using tamberlin::fuzz::require;

namespace
{
/** Whether the bytes are UTF-8 as the plug-in writes it: valid, each character in its shortest
    form, no surrogate, no mark, no zero byte. */
bool isOwnUtf8 (const uint8_t* data, size_t size)
{
    if (std::memchr (data, 0, size) != nullptr || (size >= 3 && std::memcmp (data, "\xef\xbb\xbf", 3) == 0))
        return false;

    const auto text = tamberlin::fuzz::textFrom (data, size);

    if (text.getNumBytesAsUTF8() != size || std::memcmp (text.toRawUTF8(), data, size) != 0)
        return false;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); c >= 0xd800 && c <= 0xdfff)
            return false;

    return true;
}

/** The lines of a text that start with a stamp of any form, and whether each is the parser's. */
std::pair<size_t, bool> stampedLines (const juce::String& text)
{
    size_t stamped = 0;
    auto allReadable = true;

    LrcLines::forEachLine (text, [&] (const char* lineBegin, const char* lineEnd) {
        const auto [begin, end] = LrcLines::trim (lineBegin, lineEnd);
        const char* after = nullptr;

        if (LrcStampForms::read (begin, end, '[', ']', after).has_value())
        {
            ++stamped;
            allReadable = allReadable && LrcTimeStamp::startsText (begin, (size_t) (end - begin));
        }
    });

    return { stamped, allReadable };
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto file = juce::File::createTempFile (".lrc");

    if (! file.replaceWithData (data, size) && size > 0)
        return 0;

    const auto reading = LrcFile::read (file);

    if (! reading.text.has_value())
    {
        require (reading.failure != LrcFile::Failure::none, "a refusal has a reason");
        return 0;
    }

    const auto& text = *reading.text;

    if (! LrcConversion::isNeeded (text))
    {
        if (isOwnUtf8 (data, size))
            require (text.getNumBytesAsUTF8() == size && std::memcmp (text.toRawUTF8(), data, size) == 0, "a file in the plug-in's own form loads as it is");

        return 0;
    }

    const auto conversion = LrcConversion::convert (text);

    if (conversion.survey.tooLargeToConvert)
    {
        require (conversion.text == text, "a text too large converted is offered only as it is");
        return 0;
    }

    require (conversion.text.getNumBytesAsUTF8() <= (size_t) LrcFile::largestSize, "a converted text is no larger than the largest that loads");
    require (! LrcConversion::isNeeded (conversion.text), "a converted text needs no second conversion");

    const auto [stamped, allReadable] = stampedLines (conversion.text);
    require (allReadable, "every stamp a converted text begins a line with is the parser's");
    require (LyricParser::parse (conversion.text).lines.size() == stamped, "and the parser reads every such line");
    return 0;
}
