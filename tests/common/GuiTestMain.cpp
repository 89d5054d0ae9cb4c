#include "AssertionWatch.h"
#include "CrashReport.h"
#include "FontconfigDefaults.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    // JUCE's X error handlers are only installed for an application; without one, Xlib's own
    // handler would end the process on the first harmless error under Xvfb.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juce;
    tamberlin::test::AssertionWatch assertions;
    tamberlin::test::loadFontconfigDefaults();

    ::testing::InitGoogleTest (&argc, argv);
    tamberlin::test::CrashReport::install();
    return RUN_ALL_TESTS();
}
