#include "AllocationCounter.h"
#include "FakePlayHead.h"
#include "FallbackFontsLookAndFeel.h"
#include "StageWindows.h"
#include "TamberlinAudioProcessorEditor.h"

#include "MessageLoop.h"

#include <benchmark/benchmark.h>

namespace
{
const juce::String latinSong ("[ti:Lantern Road]\n[00:01.00]Count us in, the road is dark and long\n"
                              "[00:04.50]A lantern swinging at the end of every song\n");
const juce::String arabicSong = juce::String::fromUTF8 ("[ti:Arabic]\n[00:01.00]مرحبا بالعالم، نغني معا حتى الصباح\n"
                                                        "[00:04.50]والقمر فوق النهر يضيء الطريق\n");

const juce::String songWithABreak ("[ti:Break]\n[00:01.00]Count us in, the road is dark and long\n"
                                   "[00:20.00]A lantern swinging at the end of every song\n");

SettingsStore::Snapshot settingsOf (const juce::String& song)
{
    SettingsStore store;
    store.setLyricText (song);
    return store.read();
}

/** The stage's view at 1920 × 1080 with the song's first two lines showing. */
struct Stage
{
    explicit Stage (const juce::String& song)
    {
        view.setSize (1920, 1080);
        view.show (settingsOf (song), 1.5);
    }

    juce::SharedResourcePointer<FallbackFontsLookAndFeel> fonts;
    StageView view;
    juce::Image image { juce::Image::RGB, 1920, 1080, true };
};

// A repaint of the stage at 1920 × 1080, the lines laid out already: what a window manager's
// exposure or a colour change costs.
void stagePaint (benchmark::State& state)
{
    Stage stage (state.range (0) == 0 ? latinSong : arabicSong);
    juce::Graphics g (stage.image);
    stage.view.paintEntireComponent (g, false);

    for (auto _ : state)
        stage.view.paintEntireComponent (g, false);

    state.SetLabel (state.range (0) == 0 ? "two Latin lines" : "two shaped Arabic lines");
}

BENCHMARK (stagePaint)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// A new current line at 1920 x 1080: fitted as large as the window allows, laid out and painted.
void stageNewLine (benchmark::State& state)
{
    Stage stage (state.range (0) == 0 ? latinSong : arabicSong);
    const auto settings = settingsOf (state.range (0) == 0 ? latinSong : arabicSong);
    juce::Graphics g (stage.image);
    auto at = 1.5;

    for (auto _ : state)
    {
        at = at < 3.0 ? 5.0 : 1.5;
        stage.view.show (settings, at);
        stage.view.paintEntireComponent (g, false);
    }

    state.SetLabel (state.range (0) == 0 ? "Latin" : "shaped Arabic");
}

BENCHMARK (stageNewLine)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// The stage window's tick while the song stands still, or while a count-in runs between two of
// its dots going out: nothing to lay out or paint.
void stageTick (benchmark::State& state)
{
    const auto countIn = state.range (0) != 0;
    juce::SharedResourcePointer<FallbackFontsLookAndFeel> fonts;
    TamberlinAudioProcessor processor;
    tamberlin::test::FakePlayHead playHead (true, countIn ? 17.5 : 1.5);
    processor.setPlayHead (&playHead);
    processor.settings.setLyricText (songWithABreak);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    StageWindow window (processor.getLink(), [] {});
    window.setSize (1920, 1080);
    window.refresh();
    (void) window.getView().createComponentSnapshot (window.getView().getLocalBounds());
    const auto layouts = window.getView().countLayouts();
    const auto allocationsBefore = AllocationCounter::count();

    for (auto _ : state)
        window.refresh();

    state.counters["allocations per tick"] = AllocationCounter::perIteration (allocationsBefore);
    state.counters["layouts"] = window.getView().countLayouts() - layouts;
    state.SetLabel (countIn ? "a count-in running" : "the song standing still");
    processor.setPlayHead (nullptr);
}

BENCHMARK (stageTick)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// The plug-in window on the desktop for five seconds while the host stands still, alone or with
// the stage window beside it: the processor time the whole process takes, as a share of one core.
// Needs an X display.
void idleWindows (benchmark::State& state)
{
    const auto withStage = state.range (0) != 0;

    for (auto _ : state)
    {
        TamberlinAudioProcessor processor;
        tamberlin::test::FakePlayHead playHead (false, 5.0);
        processor.setPlayHead (&playHead);
        processor.settings.setLyricText (latinSong);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        auto editor = std::make_unique<TamberlinAudioProcessorEditor> (processor);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);

        if (withStage)
            editor->showStageWindow (false);

        // Settle: the windows' first paints are not idling.
        tamberlin::test::runMessageLoopQuietlyFor (1000);

        const auto cpuBefore = tamberlin::test::processCpuSeconds();
        const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
        tamberlin::test::runMessageLoopQuietlyFor (5000);
        const auto cpu = tamberlin::test::processCpuSeconds() - cpuBefore;
        const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;
        state.SetIterationTime (wall);
        state.counters["CPU % of a core"] = 100.0 * cpu / wall;

        editor.reset();
        StageWindows::getInstance()->close (*processor.getLink());
        processor.setPlayHead (nullptr);
    }

    state.SetLabel (withStage ? "plug-in window and stage window" : "plug-in window alone");
}

BENCHMARK (idleWindows)->Arg (0)->Arg (1)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
} // namespace
