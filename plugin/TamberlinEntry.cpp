// Where JUCE's plug-in pattern joins the layers: the format wrappers make the processor (core),
// given what makes its window (ui), which core does not see.
#include "TamberlinAudioProcessor.h"
#include "TamberlinAudioProcessorEditor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TamberlinAudioProcessor (&TamberlinAudioProcessorEditor::make);
}
