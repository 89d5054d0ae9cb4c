// Arbitrary bytes as a saved state, then the window opened on what they restored: built,
// refreshed from the processor and painted, the display at a time inside the song. A restored
// value must never crash, hang or reach undefined behaviour there, and the window must not
// change what is stored.

#include "FuzzSupport.h"
#include "ui/TamberlinAudioProcessorEditor.h"

using tamberlin::fuzz::require;

namespace
{
struct PlayHeadAt : juce::AudioPlayHead
{
    double seconds = 0.0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setTimeInSeconds (seconds);
        return info;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    TamberlinAudioProcessor processor;
    processor.setStateInformation (data, (int) size);

    juce::MemoryBlock before;
    processor.getStateInformation (before);

    PlayHeadAt playHead;
    const auto& lines = processor.settings.read().parsedLyrics->lines;
    playHead.seconds = lines.empty() ? 0.0 : lines[lines.size() / 2].time;
    processor.setPlayHead (&playHead);

    juce::AudioBuffer<float> buffer (2, 16);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    {
        TamberlinAudioProcessorEditor editor (processor);
        auto& panel = editor.getEditModeComponent();
        panel.refreshFromProcessor();

        const auto height = panel.lyricsEditor.getFont().getHeight();
        require (std::isfinite (height) && height > 0.0f, "the lyric editor draws with a usable font height");

        auto& display = editor.getDisplayModeComponent();
        display.setVisible (true);

        require (display.createComponentSnapshot (display.getLocalBounds(), true, 1.0f).isValid(), "the display paints");
        panel.setVisible (true);
        require (panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f).isValid(), "the edit panel paints");
    }

    processor.setPlayHead (nullptr);

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    require (after == before, "opening the window changes nothing that is stored");
    return 0;
}
