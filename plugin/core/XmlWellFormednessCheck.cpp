/*
 * Walks the text once with a single cursor, `p`, keeping only the names of the open elements and
 * of the current tag's attributes. document() takes the parts in order: byte order mark, XML
 * declaration, comments and instructions, one root element, then more comments and instructions up
 * to the end. The parsing methods move the cursor as they match, and a false from one of them ends
 * the whole check, so none needs to restore the cursor after a failure. The checker points into
 * the caller's string, which must outlive it.
 */
#include "XmlWellFormednessCheck.h"

#include <vector>

namespace
{
// The characters XML 1.0 allows, which leaves out most control characters, surrogates, U+FFFE and
// U+FFFF. Zero is left out too, and attributeValue() relies on that to stop at the end of the
// text.
bool isXmlChar (juce::juce_wchar c) noexcept
{
    return c == 0x9 || c == 0xa || c == 0xd
           || (c >= 0x20 && c <= 0xd7ff)
           || (c >= 0xe000 && c <= 0xfffd)
           || (c >= 0x10000 && c <= 0x10ffff);
}

bool isSpace (juce::juce_wchar c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameStart (juce::juce_wchar c) noexcept
{
    // Looser than XML's own rule: everything from 0x80 up counts as a name character, without
    // consulting the standard's tables of ranges.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

bool isNameChar (juce::juce_wchar c) noexcept
{
    return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

class Checker
{
public:
    explicit Checker (const juce::String& text)
        : p (text.getCharPointer())
    {
    }

    bool document()
    {
        // A byte order mark is not white space to skipSpaces(), so without this step the test for
        // `<` below would fail on it.
        if (*p == 0xfeff)
            ++p;

        // The space tells the declaration from an instruction such as `<?xml-stylesheet`, which
        // misc() takes instead. Looking at p[5] stays within the text, since five characters have
        // just matched and the terminator follows at the latest.
        if (startsWith ("<?xml") && isSpace (p[5]))
            if (! skipPast ("?>"))
                return false;

        if (! misc() || startsWith ("<!DOCTYPE") || *p != '<' || ! element())
            return false;

        // A second root element or stray text stops misc() before the end, so the document is
        // refused.
        return misc() && p.isEmpty();
    }

private:
    juce::String::CharPointerType p;
    std::vector<juce::String> openElements;

    bool startsWith (const char* literal) const noexcept
    {
        // Looks ahead on a copy, leaving `p` alone. The text's terminating zero matches no
        // character of the literal, so the loop cannot run past the end.
        auto q = p;

        for (; *literal != 0; ++literal, ++q)
            if (*q != (juce::juce_wchar) *literal)
                return false;

        return true;
    }

    void skip (const char* literal) noexcept
    {
        // The pointer advances by characters and strlen counts bytes; the two agree because the
        // literals are ASCII. Call this only after startsWith() has matched the same literal.
        p += (int) strlen (literal);
    }

    /** Moves past the next occurrence of `terminator`; every character on the way must be legal. */
    bool skipPast (const char* terminator)
    {
        // The search starts after the opener, so the opener's own characters cannot close it:
        // `<!-->` is still an open comment. Reaching the end without the terminator is a failure.
        while (! p.isEmpty())
        {
            if (startsWith (terminator))
            {
                skip (terminator);
                return true;
            }

            if (! isXmlChar (p.getAndAdvance()))
                return false;
        }

        return false;
    }

    void skipSpaces() noexcept
    {
        while (isSpace (*p))
            ++p;
    }

    /** Comments, processing instructions and white space between the top-level parts. */
    bool misc()
    {
        for (;;)
        {
            skipSpaces();

            if (startsWith ("<!--"))
            {
                skip ("<!--");
                if (! skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                skip ("<?");
                if (! skipPast ("?>"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    bool name (juce::String* result = nullptr)
    {
        const auto start = p;

        if (! isNameStart (*p))
            return false;

        while (isNameChar (*p))
            ++p;

        if (result != nullptr)
            *result = juce::String (start, p);

        return true;
    }

    /** An entity or character reference, with the ampersand already read. Only the predefined
        entities exist, since no document type may declare others. */
    bool reference()
    {
        if (*p == '#')
        {
            ++p;
            const auto hex = *p == 'x';

            if (hex)
                ++p;

            juce::int64 value = 0;
            int digits = 0;

            for (;; ++p, ++digits)
            {
                const auto c = *p;
                const auto digit = juce::CharacterFunctions::getHexDigitValue (c);

                // getHexDigitValue() gives -1 for anything but a hex digit, and 10 to 15 for
                // letters, which end a decimal number. For `&#x41;` the value goes 4, then 4 * 16
                // + 1 = 65; for `&#65;` it goes 6, then 65.
                if (c == ';' || digit < 0 || (! hex && digit > 9))
                    break;

                value = value * (hex ? 16 : 10) + digit;

                if (value > 0x10ffff)
                    return false;
            }

            if (digits == 0 || *p != ';' || ! isXmlChar ((juce::juce_wchar) value))
                return false;

            ++p;
            return true;
        }

        for (auto* entity : { "lt;", "gt;", "amp;", "apos;", "quot;" })
        {
            if (startsWith (entity))
            {
                skip (entity);
                return true;
            }
        }

        return false;
    }

    bool attributeValue()
    {
        const auto quote = *p;

        if (quote != '"' && quote != '\'')
            return false;

        // The opening quote is stepped over once, in the loop's initialiser. Only the same kind of
        // quote closes the value, so an apostrophe may stand inside double quotes.
        for (++p;;)
        {
            const auto c = p.getAndAdvance();

            if (c == quote)
                return true;

            if (c == '<' || ! isXmlChar (c) || (c == '&' && ! reference()))
                return false;
        }
    }

    /** A start tag; returns through `isEmpty` whether it closed itself. */
    bool startTag (bool& isEmpty)
    {
        ++p;
        juce::String tagName;

        if (! name (&tagName))
            return false;

        juce::StringArray attributeNames;

        for (;;)
        {
            // Noted before the spaces are skipped, because an attribute needs white space before
            // it while `>` and `/>` do not: `<a x="1"y="2">` is refused and `<a x="1"/>` is
            // accepted.
            const auto hadSpace = isSpace (*p);
            skipSpaces();

            if (startsWith ("/>"))
            {
                skip ("/>");
                isEmpty = true;
                return true;
            }

            if (*p == '>')
            {
                ++p;
                isEmpty = false;
                // Only a tag that stays open is pushed. A self-closed one has no end tag to wait
                // for, so it never reaches the stack.
                openElements.push_back (tagName);
                return true;
            }

            juce::String attributeName;

            // A repeated attribute name is refused. The comparison is case-sensitive, so `a` and
            // `A` may stand together.
            if (! hadSpace || ! name (&attributeName) || attributeNames.contains (attributeName))
                return false;

            attributeNames.add (attributeName);
            skipSpaces();

            if (*p != '=')
                return false;

            ++p;
            skipSpaces();

            if (! attributeValue())
                return false;
        }
    }

    bool endTag()
    {
        skip ("</");
        juce::String tagName;

        // The end tag must name the innermost open element: in `<a><b></a>` the top of the stack
        // is `b`, so the text is refused. The test for an empty stack must precede back().
        if (! name (&tagName) || openElements.empty() || openElements.back() != tagName)
            return false;

        skipSpaces();

        if (*p != '>')
            return false;

        ++p;
        openElements.pop_back();
        return true;
    }

    /** The root element and everything inside it, without recursion. */
    bool element()
    {
        bool isEmpty = false;

        if (! startTag (isEmpty))
            return false;

        // The stack of names takes the place of recursion. The loop ends when the root's end tag
        // pops the last name, and is never entered for a self-closed root.
        while (! openElements.empty())
        {
            const auto c = *p;

            // The text ended with elements still open.
            if (c == 0)
                return false;

            // The longer openers are tested before the bare `<`, which would match them all.
            if (startsWith ("</"))
            {
                if (! endTag())
                    return false;
            }
            else if (startsWith ("<!--"))
            {
                skip ("<!--");
                if (! skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                skip ("<![CDATA[");
                if (! skipPast ("]]>"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                skip ("<?");
                if (! skipPast ("?>"))
                    return false;
            }
            else if (c == '<')
            {
                // Other markup starting with `<!`, such as a document type declaration inside the
                // root, also lands here and fails, since `!` cannot start a name.
                if (! startTag (isEmpty))
                    return false;
            }
            else
            {
                // reference() expects the ampersand to be read already, so the cursor moves on
                // before the call.
                ++p;

                if (! isXmlChar (c) || (c == '&' && ! reference()))
                    return false;
            }
        }

        return true;
    }
};
} // namespace

bool XmlWellFormednessCheck::isWellFormed (const juce::String& text)
{
    return Checker (text).document();
}
