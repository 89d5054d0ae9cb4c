// The LV2 module's entry point. JUCE's LV2 client is compiled with its own entry point renamed;
// this one hands out JUCE's descriptor with one change: instantiate first puts the host's
// block-length options into the form JUCE reads, so hosts that send them in another lawful form
// (Audacity among them) can load the plug-in. Everything else is JUCE's.

#include "Lv2HostFeatures.h"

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
    return jucePlugin().instantiate (&jucePlugin(), sampleRate, bundlePath, readable.get());
}
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    if (juceLv2Descriptor (index) == nullptr)
        return nullptr;

    static const LV2_Descriptor descriptor = [] {
        auto copy = *juceLv2Descriptor (0);
        copy.instantiate = instantiate;
        return copy;
    }();

    return &descriptor;
}
