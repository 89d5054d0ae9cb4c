#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace tamberlin::test
{
/**
    Makes an assertion of JUCE's that fires during a test fail that test. Where JUCE_LOG_ASSERTIONS
    is on (the sanitizer build), JUCE writes a fired assertion to the error stream, from the test
    program's own copy of JUCE and from the copy inside each plug-in module a test loads, which
    share the program's std::cerr. While this exists, the error stream passes through it: an
    assertion that the tests knowingly provoke is written under another name with its reason,
    and any other fails the running test.
*/
class AssertionWatch
{
public:
    AssertionWatch();
    ~AssertionWatch();

    /** What the error stream shows for a line: unchanged, or an expected assertion named with
        the reason it is expected; `unexpected` tells whether it is an assertion not listed. */
    static juce::String describe (const juce::String& line, bool& unexpected);

    /** Whether another program's output, a child process's say, tells of an assertion that is
        not one of the expected ones. */
    static bool reportsAnUnexpectedAssertion (const juce::String& output);

private:
    class Filter;
    std::unique_ptr<Filter> filter;
};
} // namespace tamberlin::test
