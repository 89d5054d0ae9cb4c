#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

/**
    Reads the root element of a saved state's XML text, refusing any text that is not one
    well-formed XML document.

    JUCE's own XML parser accepts many broken documents (unclosed or mismatched tags, unquoted
    values), which would let a damaged state be half applied, and it takes time quadratic in the
    number of character references in a value, so a long lyric text with many line breaks would
    stall the host. This reader walks the text once and iteratively, so any depth of nesting is
    safe. It refuses document type declarations: a saved state never holds one, and one could
    define entities that expand without bound.
*/
class StateXmlReader
{
public:
    /** The root element: its name and its attributes, decoded, in document order. */
    struct Element
    {
        juce::String name;
        std::vector<std::pair<juce::String, juce::String>> attributes;
    };

    /** The root element of `text`, or nothing when `text` is not one well-formed document. */
    static std::optional<Element> read (const juce::String& text);
};
