/*
 * Checks a whole XML text in one forward pass and keeps only the root's name and attributes. A
 * single cursor moves through the top-level parts, then through the root's content, while a stack
 * of open tag names pairs each end tag with its start. Everything below the root is checked and
 * dropped. The first failure travels up as false and makes the result empty, so a caller never
 * gets a partly read element.
 */
#include "StateXmlReader.h"

#include "XmlReference.h"

#include <set>

namespace
{
bool isSpace (juce::juce_wchar c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Takes every character from 0x80 up as part of a name, without XML's finer ranges; names are only
// compared and copied here.
bool isNameStart (juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

bool isNameChar (juce::juce_wchar c) noexcept
{
    return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

class Reader
{
public:
    // The cursor points into `text`, which must outlive the reader. The names and values it
    // collects are copies.
    explicit Reader (const juce::String& text)
        : p (text.getCharPointer())
    {
    }

    std::optional<StateXmlReader::Element> document()
    {
        if (*p == 0xfeff)
            ++p;

        // `p[5]` is looked at only after the five characters before it have matched, so it cannot
        // lie beyond the terminating zero.
        if (startsWith ("<?xml") && isSpace (p[5]))
            if (! skipPast ("?>"))
                return {};

        if (! misc() || startsWith ("<!DOCTYPE") || *p != '<' || ! element())
            return {};

        // Only comments, instructions and white space may follow the root; a second element or
        // stray text refuses the whole document.
        if (! misc() || ! p.isEmpty())
            return {};

        return std::move (root);
    }

private:
    juce::String::CharPointerType p;
    std::vector<juce::String> openElements;
    StateXmlReader::Element root;
    bool readingRoot = true;

    // Looks ahead on a copy, so the cursor stays put. Near the end of the text the terminating
    // zero differs from the literal's next character, which stops the comparison in time.
    bool startsWith (const char* literal) const noexcept
    {
        auto q = p;

        for (; *literal != 0; ++literal, ++q)
            if (*q != (juce::juce_wchar) *literal)
                return false;

        return true;
    }

    // Only for a literal that `startsWith` has just matched: it advances without checking what it
    // passes.
    void skip (const char* literal) noexcept
    {
        p += (int) strlen (literal);
    }

    /** Moves past the next occurrence of `terminator`. */
    bool skipPast (const char* terminator)
    {
        while (! p.isEmpty())
        {
            if (startsWith (terminator))
            {
                skip (terminator);
                return true;
            }

            if (! XmlReference::isCharacter (p.getAndAdvance()))
                return false;
        }

        return false;
    }

    void skipSpaces() noexcept
    {
        while (isSpace (*p))
            ++p;
    }

    /** Skips a comment or processing instruction if one starts here; false when it never ends. */
    bool skipCommentOrInstruction (bool& found)
    {
        found = true;

        if (startsWith ("<!--"))
        {
            // The opening is passed before the search for the end, so its dashes cannot serve as
            // the closing ones: in "<!-->" the comment is still open.
            skip ("<!--");
            return skipPast ("-->");
        }

        if (startsWith ("<?"))
        {
            skip ("<?");
            return skipPast ("?>");
        }

        found = false;
        return true;
    }

    /** Comments, processing instructions and white space between the top-level parts. */
    bool misc()
    {
        // Goes round once more after each comment or instruction, and ends on the round that finds
        // only spaces.
        for (bool found = true; found;)
        {
            skipSpaces();

            if (! skipCommentOrInstruction (found))
                return false;
        }

        return true;
    }

    // On failure neither the cursor nor `result` has changed.
    bool name (juce::String& result)
    {
        const auto start = p;

        if (! isNameStart (*p))
            return false;

        while (isNameChar (*p))
            ++p;

        result = juce::String (start, p);
        return true;
    }

    /** An entity or character reference, with the ampersand already read; its character goes
        to `decoded` when that is given. */
    bool reference (juce::MemoryOutputStream* decoded)
    {
        const auto character = XmlReference::read (p);

        if (! character.has_value())
            return false;

        if (decoded != nullptr)
            decoded->appendUTF8Char (*character);

        return true;
    }

    // Copies plain characters in whole runs and handles each reference between them, so a value of
    // "a", a reference and "b" takes two writes and one decoded character. Runs are copied byte
    // for byte, which keeps line breaks and tabs as they stand. A null `decoded` checks the value
    // without storing it.
    bool attributeValue (juce::MemoryOutputStream* decoded)
    {
        const auto quote = *p;

        if (quote != '"' && quote != '\'')
            return false;

        for (++p;;)
        {
            auto runStart = p;

            while (*p != quote && *p != '<' && *p != '&' && XmlReference::isCharacter (*p))
                ++p;

            if (decoded != nullptr && p != runStart)
                decoded->write (runStart.getAddress(), (size_t) (p.getAddress() - runStart.getAddress()));

            // The run stopped at the closing quote, an ampersand or something not allowed here,
            // such as "<" or the end of the text. Stepping over it leaves the cursor just behind
            // an ampersand, where `reference` expects it.
            const auto c = p.getAndAdvance();

            if (c == quote)
                return true;

            if (c != '&' || ! reference (decoded))
                return false;
        }
    }

    /** A start tag; returns through `isEmpty` whether it closed itself. Keeps the attributes of
        the first one, the root's. */
    bool startTag (bool& isEmpty)
    {
        ++p;
        juce::String tagName;

        if (! name (tagName))
            return false;

        // True for the first tag only; the exchange clears the flag, so nested elements never add
        // to the root's attributes.
        const auto keep = std::exchange (readingRoot, false);

        if (keep)
            root.name = tagName;

        // A set: a hostile state may give an element a hundred thousand attributes.
        std::set<juce::String> attributeNames;

        for (;;)
        {
            // Noted before the spaces are skipped, because an attribute needs white space in front
            // of it while a closing bracket does not: a="1"b="2" is refused.
            const auto hadSpace = isSpace (*p);
            skipSpaces();

            if (startsWith ("/>"))
            {
                // A self-closed element is not pushed, as no end tag will come for it. For a
                // self-closed root the stack stays empty and `element` finishes at once.
                skip ("/>");
                isEmpty = true;
                return true;
            }

            if (*p == '>')
            {
                ++p;
                isEmpty = false;
                openElements.push_back (tagName);
                return true;
            }

            juce::String attributeName;

            if (! hadSpace || ! name (attributeName) || ! attributeNames.insert (attributeName).second)
                return false;

            skipSpaces();

            if (*p != '=')
                return false;

            ++p;
            skipSpaces();

            juce::MemoryOutputStream value;

            if (! attributeValue (keep ? &value : nullptr))
                return false;

            if (keep)
                root.attributes.emplace_back (attributeName, value.toUTF8());
        }
    }

    bool endTag()
    {
        skip ("</");
        juce::String tagName;

        // The name must match the innermost open element, so crossed tags such as <a><b></a> are
        // refused. The empty check comes first because `back` needs an entry.
        if (! name (tagName) || openElements.empty() || openElements.back() != tagName)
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

        // The stack lives on the heap, so deeply nested input costs memory instead of call stack.
        // It empties when the root's own end tag is read.
        while (! openElements.empty())
        {
            const auto c = *p;

            if (c == 0)
                return false;

            bool skippedMarkup = false;

            if (! skipCommentOrInstruction (skippedMarkup))
                return false;

            if (skippedMarkup)
                continue;

            // The order of these tests matters: end tags and CDATA sections also begin with "<"
            // and must be recognised before the plain start tag.
            if (startsWith ("</"))
            {
                if (! endTag())
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                skip ("<![CDATA[");
                if (! skipPast ("]]>"))
                    return false;
            }
            else if (c == '<')
            {
                if (! startTag (isEmpty))
                    return false;
            }
            else
            {
                // Passes the character first, so that after an ampersand the cursor is where
                // `reference` starts. The text itself is not kept.
                ++p;

                if (! XmlReference::isCharacter (c) || (c == '&' && ! reference (nullptr)))
                    return false;
            }
        }

        return true;
    }
};
} // namespace

std::optional<StateXmlReader::Element> StateXmlReader::read (const juce::String& text)
{
    return Reader (text).document();
}
