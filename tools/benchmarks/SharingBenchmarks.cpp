/*
 * Opens one processor's link both as a stage window and, shared, as a page in a headless browser,
 * so that a single paced playback drives the two. The window's changes are caught by polling from
 * the message loop, the page's by an observer installed in it beforehand. After playback the two
 * records are matched by line text and reduced to the counters.
 */
#include "HeadlessChromium.h"
#include "MessageLoop.h"
#include "PacedHost.h"
#include "StageSharing.h"
#include "StageWindows.h"
#include "TamberlinAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <numeric>

namespace
{
double wallMs()
{
    // The system clock, unlike a steady one, counts from the Unix epoch as the page's times do, so
    // the two can be subtracted.
    return std::chrono::duration<double, std::milli> (std::chrono::system_clock::now().time_since_epoch()).count();
}

// How late a line changes, on a phone's page in Chromium over the loopback network and on the
// plug-in's own stage window, against when the host's play head passed its stamp: a song of a
// line a second played through, both following it at once. Both clocks are the machine's wall
// clock, which the page reads as performance.timeOrigin + performance.now().
void pageAgainstStageWindow (benchmark::State& state)
{
    const auto folder = juce::File::createTempFile ("config");
    folder.createDirectory();
    setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);

    constexpr int lines = 12;
    juce::String song;

    for (int i = 1; i <= lines; ++i)
        song << "[00:" << juce::String (i + 1).paddedLeft ('0', 2) << ".00]line " << i << "\n";

    TamberlinAudioProcessor processor;
    processor.settings.setLyricText (song);
    tamberlin::test::HeadlessChromium browser;

    if (! browser.isRunning())
    {
        state.SkipWithError (browser.getError().toRawUTF8());
        return;
    }

    const auto address = StageSharing::get().share (processor.getLink());
    const auto url = "http://127.0.0.1:" + juce::String (address.port) + juce::String (address.url).fromLastOccurrenceOf (juce::String (address.port), false, false);
    auto& window = StageWindows::getInstance()->open (processor.getLink(), {}, false);
    const auto page = browser.open (url);
    browser.waitFor (page, "song !== null");

    // Each change of the page's current line, by the wall clock.
    browser.evaluate (page, "window.changes = []; new MutationObserver(() => changes.push([document.querySelector('#current span').textContent,"
                            " performance.timeOrigin + performance.now()])).observe(document.querySelector('#current span'), { childList: true, characterData: true, subtree: true }); 1");

    std::vector<double> pageLag, windowLag, difference;

    for (auto _ : state)
    {
        const auto from = 1.5;
        const auto startedWall = wallMs();
        tamberlin::test::PacedHost host (processor, from);
        std::map<juce::String, double> windowChanged;
        auto shown = window.getView().getCurrentLine();

        tamberlin::test::runMessageLoopUntil (
            [&] {
                if (const auto& now = window.getView().getCurrentLine(); now != shown)
                {
                    shown = now;
                    windowChanged[now] = wallMs();
                }

                return (int) windowChanged.size() >= lines;
            },
            (lines + 5) * 1000);

        const auto changes = browser.evaluate (page, "changes");

        for (const auto& change : *changes.getArray())
        {
            const auto text = change[0].toString();
            const auto n = text.fromFirstOccurrenceOf ("line ", false, false).getIntValue();
            const auto due = startedWall + (n + 1 - from) * 1000.0;

            // Text without a line number gives 0 here. A line the window was not seen to show is
            // dropped for the page too, which keeps the three lists paired.
            if (n < 1 || windowChanged.count (text) == 0)
                continue;

            pageLag.push_back ((double) change[1] - due);
            windowLag.push_back (windowChanged[text] - due);
            difference.push_back ((double) change[1] - windowChanged[text]);
        }
    }

    const auto mean = [] (const std::vector<double>& v) { return v.empty() ? 0.0 : std::accumulate (v.begin(), v.end(), 0.0) / (double) v.size(); };
    // Compares by size but returns the signed value: of -40 and 25 it gives -40, the page ahead of
    // the window.
    const auto largest = [] (const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element (v.begin(), v.end(), [] (double a, double b) { return std::abs (a) < std::abs (b); }); };
    state.counters["lines"] = (double) difference.size();
    state.counters["pageLateMeanMs"] = mean (pageLag);
    state.counters["windowLateMeanMs"] = mean (windowLag);
    state.counters["pageMinusWindowMeanMs"] = mean (difference);
    state.counters["pageMinusWindowWorstMs"] = largest (difference);

    StageWindows::getInstance()->close (*processor.getLink());
    StageSharing::get().stop (*processor.getLink());
    folder.deleteRecursively();
}

// The page's list of changes is not emptied between passes, so a single iteration keeps the
// readings to one playback.
BENCHMARK (pageAgainstStageWindow)->Iterations (1)->Unit (benchmark::kSecond);
} // namespace
