/*
 * Turns the text after an ampersand into one character, choosing by `#` between a numeric
 * reference and a table of five names. The cursor is the caller's own: success leaves it past the
 * semicolon, but a failed numeric reference may leave it part of the way through.
 */
#include "XmlReference.h"

namespace
{
std::optional<juce::juce_wchar> characterReference (juce::String::CharPointerType& p)
{
    const auto hex = *p == 'x';

    if (hex)
        ++p;

    juce::int64 value = 0;
    int digits = 0;

    for (;; ++p, ++digits)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue (*p);

        if (*p == ';' || digit < 0 || (! hex && digit > 9))
            break;

        value = value * (hex ? 16 : 10) + digit;

        // Tested after every digit, so the value cannot overflow however many digits follow.
        if (value > 0x10ffff)
            return {};
    }

    if (digits == 0 || *p != ';' || ! XmlReference::isCharacter ((juce::juce_wchar) value))
        return {};

    ++p;
    return (juce::juce_wchar) value;
}

std::optional<juce::juce_wchar> predefinedEntity (juce::String::CharPointerType& p)
{
    const std::pair<const char*, char> entities[] = { { "lt;", '<' }, { "gt;", '>' }, { "amp;", '&' }, { "apos;", '\'' }, { "quot;", '"' } };

    for (const auto& [entity, character] : entities)
    {
        // Each name is tried on a copy, so a mismatch leaves `p` where it was for the next one.
        auto q = p;
        auto* e = entity;

        while (*e != 0 && *q == (juce::juce_wchar) *e)
        {
            ++q;
            ++e;
        }

        if (*e == 0)
        {
            p = q;
            return (juce::juce_wchar) character;
        }
    }

    return {};
}
} // namespace

std::optional<juce::juce_wchar> XmlReference::read (juce::String::CharPointerType& p)
{
    if (*p != '#')
        return predefinedEntity (p);

    ++p;
    return characterReference (p);
}
