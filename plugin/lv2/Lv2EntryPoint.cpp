// The LV2 module's entry point. JUCE's LV2 client is compiled with its own entry point renamed;
// this one hands out JUCE's descriptor with two changes: instantiate first puts the host's
// block-length options into the form JUCE reads, so hosts that send them in another lawful
// form (Audacity among them) can load the plug-in; and an instance whose largest block had to be
// guessed never gets a longer one. Everything else is JUCE's.

#include "GuessedBlockLimit.h"
#include "Lv2HostFeatures.h"

#include <juce_events/juce_events.h>

extern "C" const LV2_Descriptor* juceLv2Descriptor (uint32_t index);

namespace
{
const LV2_Descriptor& jucePlugin()
{
    static const auto* const descriptor = juceLv2Descriptor (0);
    return *descriptor;
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath, const LV2_Feature* const* features)
{
    const Lv2HostFeatures readable (features);
    auto* instance = jucePlugin().instantiate (&jucePlugin(), sampleRate, bundlePath, readable.get());

    if (readable.isMaxBlockLengthGuessed())
        GuessedBlockLimit::add (instance, *readable.getMaxBlockLength());

    return instance;
}

void connectPort (LV2_Handle instance, uint32_t port, void* data)
{
    GuessedBlockLimit::connect (jucePlugin(), instance, port, data);
}

void run (LV2_Handle instance, uint32_t numFrames)
{
    GuessedBlockLimit::run (jucePlugin(), instance, numFrames);
}

/** Lets JUCE's own message thread deliver what waits for it. Once the host has closed the
    window, JUCE runs its messages on a thread of its own, while the host frees the instance on
    another; freeing the last one shuts JUCE down there, deleting objects (the desktop, whose
    message about the keyboard focus the closed window had may still wait) under that thread's
    feet. Bounded, for a message thread that does not run. */
void deliverPendingMessages()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        return;

    auto delivered = std::make_shared<juce::WaitableEvent>();

    if (juce::MessageManager::callAsync ([delivered] { delivered->signal(); }))
        delivered->wait (500);
}

void cleanup (LV2_Handle instance)
{
    GuessedBlockLimit::remove (instance);
    deliverPendingMessages();
    jucePlugin().cleanup (instance);
}
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    if (juceLv2Descriptor (index) == nullptr)
        return nullptr;

    static const LV2_Descriptor descriptor = [] {
        auto copy = *juceLv2Descriptor (0);
        copy.instantiate = instantiate;
        copy.connect_port = connectPort;
        copy.run = run;
        copy.cleanup = cleanup;
        return copy;
    }();

    return &descriptor;
}
