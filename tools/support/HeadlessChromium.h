#pragma once

#include <juce_core/juce_core.h>

namespace tamberlin::test
{
/**
    Debian's Chromium, headless, started by the test and driven over its DevTools protocol
    through a pipe (no port to open): pages opened, scripts run in them, their pictures taken.
    Each object is a browser of its own, with a profile folder of its own, gone with it.
*/
class HeadlessChromium
{
public:
    /** Starts the browser with a window of `width` by `height`, as a phone held upright. */
    HeadlessChromium (int width = 390, int height = 844);
    ~HeadlessChromium();

    /** Whether the browser runs; why not in getError(). */
    bool isRunning() const noexcept { return childPid > 0 && error.isEmpty(); }
    const juce::String& getError() const noexcept { return error; }

    /** Opens a page (a tab of its own) at `url`; its number, or -1. */
    int open (const juce::String& url);

    /** The value of a JavaScript expression in page `page` (a promise is waited for); void when
        it threw or the browser did not answer. */
    juce::var evaluate (int page, const juce::String& expression);

    /** Evaluates `expression` until it is true, under a generous ceiling. */
    bool waitFor (int page, const juce::String& expression, int timeoutMs = 20000);

    /** A picture of page `page`, as PNG. */
    juce::MemoryBlock screenshot (int page);

    /** The fonts the browser drew the text of the first element `selector` matches with, and
        how many glyphs from each. */
    juce::Array<std::pair<juce::String, int>> fontsUsedFor (int page, const juce::String& selector);

    /** Sends a DevTools command (to a page's session, or the browser's for -1) and waits for its
        result; void on an error or no answer. */
    juce::var send (int page, const juce::String& method, const juce::var& params = {});

private:
    juce::var receiveReply (int id);

    juce::TemporaryFile profile;
    juce::StringArray sessions;
    int childPid = -1, toBrowser = -1, fromBrowser = -1, nextId = 1;
    int width, height;
    juce::MemoryBlock pending;
    juce::String error;
};
} // namespace tamberlin::test
