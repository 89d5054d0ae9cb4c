// Arbitrary bytes as a saved state, restored into a window that is already open, as a host
// restores a project: then one turn of the window's timer and one paint of the window and of
// the stage window, the transport as the input's last byte chooses it (playing or stopped; no
// time, or a time before the first line, on a line, between two, in a count-in, or after the
// last). A restored value must never crash, hang or reach undefined behaviour there, and the
// windows must not change what is stored. A fresh window is opened every few thousand
// inputs, so the window's own construction from a restored state is fuzzed too. A fault that
// depends on what earlier inputs left in the window may not recur when its input is run alone:
// the run's log then tells which inputs came before it.

#include "CountIn.h"
#include "FakePlayHead.h"
#include "FuzzEntryPoints.h"
#include "FuzzMessages.h"
#include "FuzzSupport.h"
#include "StageWindow.h"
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
    std::unique_ptr<StageWindow> stage;
    int inputsShown = 0;

    TamberlinAudioProcessorEditor& window()
    {
        if (editor == nullptr || inputsShown++ == inputsPerWindow)
        {
            stage.reset();
            editor.reset();
            editor = std::make_unique<TamberlinAudioProcessorEditor> (processor);
            stage = std::make_unique<StageWindow> (processor.getLink(), nullptr);
            stage->setSize (640, 360);
            inputsShown = 0;

            // Both views at once, so that the one paint draws each of them.
            editor->getEditModeComponent().setVisible (true);
            editor->getDisplayModeComponent().setVisible (true);
        }

        return *editor;
    }
};
/** The transport the input's last byte chooses, for lines at these times. */
void placeTransport (tamberlin::test::FakePlayHead& playHead, uint8_t choice, const std::vector<LyricLine>& lines)
{
    const auto playing = (choice & 1) != 0;
    const auto middle = lines.size() / 2;
    const auto at = [&lines] (size_t i) { return i < lines.size() ? lines[i].time : 0.0; };

    switch ((choice >> 1) % 6)
    {
        case 0:
            playHead.setNoPosition();
            break;
        case 1:
            playHead.set (playing, at (0) - CountIn::shortestGap - 1.0);
            break;
        case 2:
            playHead.set (playing, at (middle));
            break;
        case 3:
            playHead.set (playing, (at (middle) + (middle + 1 < lines.size() ? at (middle + 1) : at (middle) + 2.0)) / 2.0);
            break;
        case 4:
            playHead.set (playing, at (0) - CountIn::seconds + 0.5);
            break;
        default:
            playHead.set (playing, (lines.empty() ? 0.0 : lines.back().time) + 10.0);
            break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // What the last input left for the message loop, as a host delivers it.
    tamberlin::fuzz::deliverPendingMessages();

    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    // Never destroyed, like JUCE itself in this program: it outlives every input.
    static auto* session = new Session();
    auto& processor = session->processor;

    processor.setPlayHead (nullptr);
    processor.setStateInformation (data, (int) size);

    juce::MemoryBlock before;
    processor.getStateInformation (before);

    const auto settings = processor.settings.read();
    placeTransport (session->playHead, size > 0 ? data[size - 1] : 0, settings.parsedLyrics->lines);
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

    auto& stage = *session->stage;
    require (stage.refresh(), "the stage window reads its processor");
    require (stage.getView().createComponentSnapshot (stage.getView().getLocalBounds(), true, 0.25f).isValid(), "the stage window paints");

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    require (after == before, "the windows change nothing that is stored");
    return 0;
}
