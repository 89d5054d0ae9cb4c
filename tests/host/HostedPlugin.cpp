/*
 * Locates, describes and creates the plug-in in either format. createTamberlin runs findTamberlin,
 * which records test failures, and then loads the bundle, throwing when no instance comes back.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace tamberlin::test
{
const HostedFormat vst3 { "VST3" };
const HostedFormat lv2 { "LV2" };
const char* const lv2Uri = "https://wrenfieldaudio.org/plugins/tamberlin";

std::vector<HostedFormat> allFormats()
{
    return { vst3, lv2 };
}

PluginBundle HostedFormat::bundle() const
{
    // The name picks the variable, so "LV2" reads TAMBERLIN_LV2_BUNDLE; unset or empty, the
    // compiled-in path is used.
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("TAMBERLIN_" + juce::String (name) + "_BUNDLE", {});

    if (fromEnvironment.isNotEmpty())
        return PluginBundle (juce::File (fromEnvironment));

    return PluginBundle (juce::File (juce::String (name) == "VST3" ? TAMBERLIN_VST3_BUNDLE : TAMBERLIN_LV2_BUNDLE));
}

juce::PluginDescription HostedFormat::findTamberlin() const
{
    const auto under = bundle();

    for (const auto& namesake : under.findLv2Namesakes())
        ADD_FAILURE() << "another Tamberlin.lv2 is installed at " << namesake.getFullPathName()
                      << ": LV2 hosting cannot tell it from the one under test; remove it, or test it with TAMBERLIN_LV2_BUNDLE";

    juce::String error;
    const auto description = under.describe (error);

    if (! description.has_value())
    {
        ADD_FAILURE() << error;
        return {};
    }

    return *description;
}

std::unique_ptr<juce::AudioPluginInstance> HostedFormat::createTamberlin() const
{
    // Called for its checks alone: a namesake or a failed description marks the test failed but
    // does not stop the load.
    findTamberlin();

    juce::String error;
    auto instance = bundle().load (48000.0, 512, error);

    // Thrown rather than recorded, since callers use the instance at once.
    if (instance == nullptr)
        throw std::runtime_error (("could not create Tamberlin as " + juce::String (name) + ": " + error).toStdString());

    return instance;
}
} // namespace tamberlin::test
