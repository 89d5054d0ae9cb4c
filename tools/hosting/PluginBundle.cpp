/*
 * Finds the parts of a built VST3 or LV2 bundle on disk and loads the plug-in in it through JUCE's
 * hosting classes. The bundle's kind decides the binary's path, the format object and the
 * identifier to search with: a folder path for VST3, the manifest's URI for LV2. Loading goes
 * through describe first, so a bundle that doesn't hold exactly one plug-in fails with a message
 * before anything is instantiated.
 */
#include "PluginBundle.h"

PluginBundle::PluginBundle (juce::File bundleFolder)
    : folder (std::move (bundleFolder))
{
}

juce::File PluginBundle::getBinary() const
{
    if (isLv2())
        return folder.getChildFile ("lib" + folder.getFileNameWithoutExtension() + ".so");

    return folder.getChildFile ("Contents/x86_64-linux/" + folder.getFileNameWithoutExtension() + ".so");
}

juce::String PluginBundle::getLv2Uri() const
{
    if (! isLv2())
        return {};

    // The manifest names the plug-in as "<uri>" on one line and "a lv2:Plugin ;" on the next.
    juce::StringArray lines;
    lines.addLines (folder.getChildFile ("manifest.ttl").loadFileAsString());

    // Stops one short of the end because each step also reads the next line. A line <urn:a>
    // followed by the plug-in line gives urn:a, without the brackets.
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].startsWithChar ('<') && lines[i + 1].trim() == "a lv2:Plugin ;")
            return lines[i].trim().substring (1, lines[i].trim().length() - 1);

    return {};
}

juce::Array<juce::File> PluginBundle::findLv2Namesakes() const
{
    juce::Array<juce::File> namesakes;
    const auto uri = getLv2Uri();

    // Bundles without a readable URI also return an empty one, so comparing empty strings would
    // make them all namesakes.
    if (uri.isEmpty())
        return namesakes;

    const auto locations = juce::LV2PluginFormat().getDefaultLocationsToSearch();

    // Looks only at the direct children of each default location and leaves this bundle out of its
    // own list.
    for (int i = 0; i < locations.getNumPaths(); ++i)
        for (const auto& other : locations[i].findChildFiles (juce::File::findDirectories, false, "*.lv2"))
            if (other != folder && PluginBundle (other).getLv2Uri() == uri)
                namesakes.add (other);

    return namesakes;
}

std::unique_ptr<juce::AudioPluginFormat> PluginBundle::createFormat() const
{
    if (! isLv2())
        return std::make_unique<juce::VST3PluginFormat>();

    auto format = std::make_unique<juce::LV2PluginFormat>();
    // LV2 plug-ins are looked up by URI, not by path, so the format must first scan the folder
    // that contains this bundle.
    format->searchPathsForPlugins (juce::FileSearchPath (folder.getParentDirectory().getFullPathName()), false, false);
    return format;
}

std::optional<juce::PluginDescription> PluginBundle::describe (juce::String& error) const
{
    juce::OwnedArray<juce::PluginDescription> found;
    createFormat()->findAllTypesForFile (found, isLv2() ? getLv2Uri() : folder.getFullPathName());

    if (found.size() != 1)
    {
        error = "expected one plug-in in " + folder.getFullPathName() + ", found " + juce::String (found.size());
        return {};
    }

    // Returned as a copy, since the array deletes its descriptions when it goes out of scope.
    return *found[0];
}

std::unique_ptr<juce::AudioPluginInstance> PluginBundle::load (double sampleRate, int blockSize, juce::String& error) const
{
    const auto description = describe (error);

    // describe has already put the reason in error, so the caller gets a null pointer and a
    // message.
    if (! description.has_value())
        return {};

    return createFormat()->createInstanceFromDescription (*description, sampleRate, blockSize, error);
}
