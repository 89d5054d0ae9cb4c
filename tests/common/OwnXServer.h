#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tamberlin::test
{
/**
    An X server of a test's own, for what xvfb-run's cannot show: Xorg with its dummy driver,
    whose screens are XRandR outputs, as a desktop's monitors are, and a window manager
    (openbox) if asked for. It takes a display number no other server holds, and goes with the
    object.
*/
class OwnXServer
{
public:
    /** `screens` are the outputs' sizes, side by side from the left, the first the primary. */
    OwnXServer (const juce::Array<juce::Point<int>>& screens, bool withWindowManager);
    ~OwnXServer();

    /** The server's display, ":N"; empty when it could not be started. */
    const juce::String& getDisplay() const noexcept { return display; }

    /** What went wrong, when it could not be started. */
    const juce::String& getError() const noexcept { return error; }

    /** Runs the test program's current test again in a process of its own on this server, with
        `TAMBERLIN_TEST_IN_OWN_X` set; what it wrote, and whether it passed. */
    std::pair<bool, juce::String> runCurrentTestThere() const;

    /** Whether this process is such a run. */
    static bool isThisARunThere();

    /** Runs the current test again on a server of its own with these screens, and takes that
        run's result as this test's: true here, where the test then ends; false in that run,
        which goes on with the test. */
    static bool runCurrentTestOnAServerOfItsOwn (const juce::Array<juce::Point<int>>& screens, bool withWindowManager);

private:
    bool run (const juce::StringArray& command) const;

    juce::TemporaryFile folder;
    juce::String display, error;
    int serverProcess = -1, windowManagerProcess = -1;
};
} // namespace tamberlin::test
