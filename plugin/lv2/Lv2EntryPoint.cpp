// The LV2 module's entry point. JUCE's LV2 client is compiled with its own entry point renamed;
// this one hands out JUCE's descriptor with two changes: instantiate first puts the host's
// block-length options into the form JUCE reads, so hosts that send them in another lawful
// form (Audacity among them) can load the plug-in; and an instance whose largest block had to be
// guessed never gets a longer one. Everything else is JUCE's.

#include "GuessedBlockLimit.h"
#include "core/Lv2HostFeatures.h"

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

void cleanup (LV2_Handle instance)
{
    GuessedBlockLimit::remove (instance);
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
