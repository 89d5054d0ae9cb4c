// Where JUCE's plug-in pattern joins the layers: the processor (core) makes its window (ui),
// and the format wrappers make the processor. Nothing else in core may see the window.
#include "TamberlinAudioProcessor.h"
#include "TamberlinAudioProcessorEditor.h"

juce::AudioProcessorEditor* TamberlinAudioProcessor::createEditor()
{
    return new TamberlinAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TamberlinAudioProcessor();
}
