// The LV2 module's entry point. JUCE's LV2 client is compiled with its own entry point renamed;
// this one hands out JUCE's descriptor with two changes: instantiate first puts the host's
// block-length options into the form JUCE reads, so hosts that send them in another lawful form
// (Audacity among them) can load the plug-in; and cleanup of the last instance hands JUCE's
// shutdown to the host's thread. Everything else is JUCE's.

// JUCE's own message thread, as JUCE 7.0.5's LV2 client runs it, with the X11 declarations it uses.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "Lv2HostFeatures.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

#include <atomic>

static_assert (JUCE_MAJOR_VERSION == 7 && JUCE_MINOR_VERSION == 0 && JUCE_BUILDNUMBER == 5,
               "The LV2 entry point follows JUCE 7.0.5's LV2 client and its message thread: review it for this JUCE");

extern "C" const LV2_Descriptor* juceLv2Descriptor (uint32_t index);

namespace
{
std::atomic<int> liveInstances { 0 };

const LV2_Descriptor& jucePlugin()
{
    static const auto* const descriptor = juceLv2Descriptor (0);
    return *descriptor;
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath, const LV2_Feature* const* features)
{
    const Lv2HostFeatures readable (features);
    auto* instance = jucePlugin().instantiate (&jucePlugin(), sampleRate, bundlePath, readable.get());

    if (instance != nullptr)
        ++liveInstances;

    return instance;
}

/** Freeing the last instance shuts JUCE down on the host's thread, deleting the objects JUCE
    keeps (the desktop among them) while its own message thread may still hold a message for
    them: one the plug-in window left about the keyboard focus as it closed, say. JUCE stops that
    thread first, as it would a moment later, and the host's thread takes its place, so that
    what is still queued is dropped with JUCE, never delivered to what is gone, and the shutdown
    runs on JUCE's message thread, as JUCE expects. Stopping the thread waits only for a message
    it is delivering, as JUCE's own shutdown does. */
void cleanup (LV2_Handle instance)
{
    if (--liveInstances == 0)
    {
        juce::SharedResourcePointer<juce::MessageThread> messageThread;

        if (messageThread->isRunning())
            messageThread->stop();

        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    }

    jucePlugin().cleanup (instance);
}
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    if (juceLv2Descriptor (index) == nullptr)
        return nullptr;

    static const LV2_Descriptor descriptor = [] {
        auto copy = *juceLv2Descriptor (0);
        copy.instantiate = instantiate;
        copy.cleanup = cleanup;
        return copy;
    }();

    return &descriptor;
}
