#pragma once

#include <juce_core/juce_core.h>

/**
    Tells whether a text is a well-formed XML document without building it.

    JUCE's own XML parser accepts many broken documents (unclosed or mismatched tags, unquoted
    values), which would let a damaged saved state be half applied. This check runs first. It is
    iterative, so any depth of nesting is safe, and it refuses document type declarations: a
    saved state never holds one, and one could define entities that expand without bound.
*/
class XmlWellFormednessCheck
{
public:
    /** True when `text` is one well-formed XML document with no document type declaration. */
    static bool isWellFormed (const juce::String& text);
};
