// Arbitrary bytes as a saved state, restored into a window that is already open, as a host
// restores a project: then one turn of the window's timer and one paint, the display at a time
// inside the song. A restored value must never crash, hang or reach undefined behaviour there,
// and the window must not change what is stored. A fresh window is opened every few thousand
// inputs, so the window's own construction from a restored state is fuzzed too. A fault that
// depends on what earlier inputs left in the window may not recur when its input is run alone:
// the run's log then tells which inputs came before it.

#include "FakePlayHead.h"
#include "FuzzSupport.h"
#include "TamberlinAudioProcessorEditor.h"

using tamberlin::fuzz::require;

namespace
{
/** What a host keeps between restores: the plug-in and its open window. */
struct Session
{
    static constexpr int inputsPerWindow = 4000;

    TamberlinAudioProcessor processor;
    tamberlin::test::FakePlayHead playHead;
    std::unique_ptr<TamberlinAudioProcessorEditor> editor;
    int inputsShown = 0;

    TamberlinAudioProcessorEditor& window()
    {
        if (editor == nullptr || inputsShown++ == inputsPerWindow)
        {
            editor.reset();
            editor = std::make_unique<TamberlinAudioProcessorEditor> (processor);
            inputsShown = 0;

            // Both views at once, so that the one paint draws each of them.
            editor->getEditModeComponent().setVisible (true);
            editor->getDisplayModeComponent().setVisible (true);
        }

        return *editor;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    // Never destroyed, like JUCE itself in this program: it outlives every input.
    static auto* session = new Session();
    auto& processor = session->processor;

    processor.setPlayHead (nullptr);
    processor.setStateInformation (data, (int) size);

    juce::MemoryBlock before;
    processor.getStateInformation (before);

    const auto& lines = processor.settings.read().parsedLyrics->lines;
    session->playHead.set (true, lines.empty() ? 0.0 : lines[lines.size() / 2].time);
    processor.setPlayHead (&session->playHead);

    juce::AudioBuffer<float> buffer (2, 16);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    auto& editor = session->window();
    auto& panel = editor.getEditModeComponent();
    auto& display = editor.getDisplayModeComponent();

    // What a turn of the window's timer does with a restore: the panel shows it, the display
    // shows the lines at the host's time.
    panel.refreshIfRestored();
    display.refreshFromProcessor();

    const auto height = panel.lyricsEditor.getFont().getHeight();
    require (std::isfinite (height) && height > 0.0f, "the lyric editor draws with a usable font height");
    // At a quarter of the size: the same drawing code, with a sixteenth of the pixels to fill.
    require (editor.createComponentSnapshot (editor.getLocalBounds(), true, 0.25f).isValid(), "the window paints");

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    require (after == before, "the window changes nothing that is stored");
    return 0;
}
