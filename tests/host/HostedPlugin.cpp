#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace tamberlin::test
{
juce::File bundle()
{
    return juce::File (TAMBERLIN_VST3_BUNDLE);
}

juce::File bundleBinary()
{
    return bundle().getChildFile ("Contents/x86_64-linux/Tamberlin.so");
}

juce::PluginDescription findTamberlin()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle().getFullPathName());

    if (found.size() != 1)
    {
        ADD_FAILURE() << "expected one class in " << bundle().getFullPathName() << ", found " << found.size();
        return {};
    }

    return *found[0];
}

std::unique_ptr<juce::AudioPluginInstance> createTamberlin()
{
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (findTamberlin(), 48000.0, 512, error);

    if (instance == nullptr)
        throw std::runtime_error (("could not create Tamberlin: " + error).toStdString());

    return instance;
}
} // namespace tamberlin::test
