// For the targets that build windows: JUCE's GUI must be initialised once for the whole run.

#include "FontconfigDefaults.h"
#include "FuzzEntryPoints.h"
#include "FuzzMessages.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
// JUCE 7.0.5's Linux message loop, which its events module declares for its own use only.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Never destroyed: at exit, JUCE's list of objects to delete at shutdown, a static made
    // while the first input ran, is already gone before a static initialiser here would go.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
    tamberlin::test::loadFontconfigDefaults();
    return 0;
}

void tamberlin::fuzz::deliverPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
