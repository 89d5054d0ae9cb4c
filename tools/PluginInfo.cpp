// Loads a built VST3 bundle through JUCE's VST3 hosting, as a DAW would, and prints what the
// module says about each class it publishes.

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

// Returns 0 when at least one class was printed, 1 when none was found and 2 for a wrong number of
// arguments, so a script can tell them apart.
int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: tamberlin-plugin-info PATH/TO/Tamberlin.vst3\n";
        return 2;
    }

    // Starts JUCE's message system, which plug-in hosting relies on. Declared before the format,
    // it also outlives it.
    juce::ScopedJuceInitialiser_GUI juce;

    // A relative path is taken from the working directory; an absolute one is used as it is.
    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1]));
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());

    // An empty result also covers a path that does not exist or a module that fails to load.
    if (found.isEmpty())
    {
        std::cerr << "no VST3 class found in " << bundle.getFullPathName() << '\n';
        return 1;
    }

    for (const auto* description : found)
    {
        std::cout << "name:         " << description->name << '\n'
                  << "vendor:       " << description->manufacturerName << '\n'
                  << "version:      " << description->version << '\n'
                  << "category:     " << description->category << '\n'
                  << "instrument:   " << (description->isInstrument ? "yes" : "no") << '\n'
                  << "inputs:       " << description->numInputChannels << '\n'
                  << "outputs:      " << description->numOutputChannels << '\n'
                  << "identifier:   " << description->createIdentifierString() << '\n'
                  << "file:         " << description->fileOrIdentifier << '\n';
    }

    return 0;
}
