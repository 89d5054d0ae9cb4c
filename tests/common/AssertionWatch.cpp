/*
 * Puts a filter in place of std::cerr's stream buffer and judges what is written line by line. The
 * filter gathers text up to a newline, has describe classify the line, writes the answer to the
 * original buffer and adds a gtest failure for an assertion that is not listed.
 * reportsAnUnexpectedAssertion applies the same judgement to text captured elsewhere, but only
 * returns the result.
 */
#include "AssertionWatch.h"

#include <gtest/gtest.h>

#include <iostream>
#include <mutex>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

namespace tamberlin::test
{
namespace
{
struct ExpectedAssertion
{
    // Compared in full, line number included, so an entry stops matching when the assertion moves
    // within JUCE's file.
    const char* place;
    const char* reason;
};

// The assertions of JUCE's own that tests provoke on purpose, each with the reason. A place is
// JUCE's file name and line, as the assertion names it.
const std::vector<ExpectedAssertion> expectedAssertions {
    { "juce_LV2_Client.cpp:557", "the bit-for-bit test sends NaN samples through the LV2 module, whose JUCE wrapper asserts "
                                 "that its input holds none; passing them through untouched is what the test checks" },
};

const juce::String prefix ("JUCE Assertion failure in ");
} // namespace

/** Passes what is written to it on to the error stream line by line, each line as `describe`
    has it. Plug-in modules write from their audio threads too, hence the lock. */
class AssertionWatch::Filter : public std::streambuf
{
public:
    explicit Filter (std::streambuf* destination)
        : out (destination)
    {}

    std::streambuf* destination() const { return out; }

    ~Filter() override
    {
        // A last line without a newline would otherwise be lost.
        if (! pending.empty())
            pass (pending);
    }

protected:
    int_type overflow (int_type c) override
    {
        // End-of-file carries no character; any value other than eof reports success.
        if (traits_type::eq_int_type (c, traits_type::eof()))
            return traits_type::not_eof (c);

        const auto character = traits_type::to_char_type (c);
        xsputn (&character, 1);
        return c;
    }

    std::streamsize xsputn (const char* text, std::streamsize count) override
    {
        // Lines are collected under the lock and passed on after it, because pass takes the same
        // non-recursive mutex. Writing "ab\ncd" passes "ab\n" and keeps "cd" pending.
        std::vector<std::string> lines;

        {
            const std::lock_guard<std::mutex> lock (mutex);

            for (std::streamsize i = 0; i < count; ++i)
            {
                pending += text[i];

                if (text[i] == '\n')
                    lines.push_back (std::exchange (pending, {}));
            }
        }

        for (const auto& line : lines)
            pass (line);

        return count;
    }

    // An unfinished line stays pending, so a flush in mid-line does not split it before describe
    // sees it.
    int sync() override { return out->pubsync(); }

private:
    void pass (const std::string& line)
    {
        auto unexpected = false;
        const auto text = describe (juce::String::fromUTF8 (line.data(), (int) line.size()), unexpected).toStdString();

        {
            const std::lock_guard<std::mutex> lock (mutex);
            out->sputn (text.data(), (std::streamsize) text.size());
            out->pubsync();
        }

        if (unexpected)
            ADD_FAILURE() << text;
    }

    std::streambuf* out;
    std::mutex mutex;
    std::string pending;
};

AssertionWatch::AssertionWatch()
    : filter (std::make_unique<Filter> (std::cerr.rdbuf()))
{
    std::cerr.rdbuf (filter.get());
}

AssertionWatch::~AssertionWatch()
{
    std::cerr.flush();
    // std::cerr outlives the filter and must not keep a pointer to it.
    std::cerr.rdbuf (filter->destination());
}

juce::String AssertionWatch::describe (const juce::String& line, bool& unexpected)
{
    unexpected = false;
    const auto start = line.indexOf (prefix);

    if (start < 0)
        return line;

    const auto place = line.substring (start + prefix.length()).trimEnd();

    // The new wording lacks the prefix, so output that was filtered once counts as ordinary text
    // when it is judged again.
    for (const auto& assertion : expectedAssertions)
        if (place == assertion.place)
            return line.substring (0, start) + "Expected JUCE assertion in " + place + ": " + assertion.reason + "\n";

    unexpected = true;
    return line;
}

bool AssertionWatch::reportsAnUnexpectedAssertion (const juce::String& output)
{
    for (const auto& line : juce::StringArray::fromLines (output))
    {
        auto unexpected = false;
        describe (line, unexpected);

        if (unexpected)
            return true;
    }

    return false;
}
} // namespace tamberlin::test
