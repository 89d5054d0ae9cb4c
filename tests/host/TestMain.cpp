#include "AssertionWatch.h"
#include "CrashReport.h"
#include "FontconfigDefaults.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // JUCE's LV2 hosting loads the bundles in the user's ~/.lv2 before any other, so a copy of
    // the plug-in there would stand in for the one under test. The tests, and the programs they
    // start, run with an empty home of their own.
    char home[] = "/tmp/tamberlin-test-home-XXXXXX";

    if (mkdtemp (home) == nullptr || setenv ("HOME", home, 1) != 0)
        return 2;

    // The stage window remembers its place under the user's configuration folder: this home's.
    unsetenv ("XDG_CONFIG_HOME");

    // JUCE's X error handlers are only installed for an application; without one, Xlib's own
    // handler would end the process on the first harmless error under Xvfb.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };

    auto result = 0;

    {
        juce::ScopedJuceInitialiser_GUI juce;
        tamberlin::test::AssertionWatch assertions;

        // The plug-ins lay out text with Pango, which loads fontconfig's defaults in the process
        // they share with the host, as a desktop host would have already.
        tamberlin::test::loadFontconfigDefaults();
        ::testing::InitGoogleTest (&argc, argv);
        tamberlin::test::CrashReport::install();
        result = RUN_ALL_TESTS();
    }

    juce::File (home).deleteRecursively();
    return result;
}
