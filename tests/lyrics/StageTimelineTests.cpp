/*
 * Checks which lyric lines are shown at a given time, first for ShownLines::at against a table of
 * expected texts. StageTimeline::of works the whole song out ahead as a list of steps, so its test
 * has no expected steps: it looks up the step in force at thousands of times and compares it with
 * what ShownLines::at and CountIn::dotsAt answer for the same moment.
 */
#include "CountIn.h"
#include "ShownLines.h"
#include "StageTimeline.h"

#include <gtest/gtest.h>

TEST (ShownLines, FindsTheCurrentAndNextLine)
{
    // Of two lines at 2.0 s the later in the list is current, so "two a" appears only as the next
    // line.
    const std::vector<LyricLine> lines { { 1.0, "one" }, { 2.0, "two a" }, { 2.0, "two b" }, { 3.0, "three" } };

    struct Case
    {
        const char* name;
        std::vector<LyricLine> lines;
        double time;
        const char* current;
        const char* next;
    };

    const Case cases[] = {
        { "before the first line", lines, 0.5, "", "one" },
        { "at a line's time", lines, 1.0, "one", "two a" },
        { "between lines", lines, 1.5, "one", "two a" },
        { "several lines at one time", lines, 2.0, "two b", "three" },
        { "after the last line", lines, 99.0, "three", "" },
        { "at the last line", lines, 3.0, "three", "" },
        { "no lines", {}, 1.0, "", "" },
    };

    for (const auto& c : cases)
    {
        const auto found = ShownLines::at (c.lines, c.time);
        EXPECT_EQ (found.current, c.current) << c.name;
        EXPECT_EQ (found.next, c.next) << c.name;
    }
}

TEST (StageTimeline, ShowsAtEveryTimeWhatTheLinesAndTheCountInShow)
{
    struct Case
    {
        const char* name;
        std::vector<LyricLine> lines;
    };

    const Case cases[] = {
        { "an intro, a verse, a break", { { 20.0, "one" }, { 24.0, "two" }, { 28.0, "three" }, { 44.0, "after the break" } } },
        { "a line at once, lines at one time", { { 0.0, "zero" }, { 2.0, "two a" }, { 2.0, "two b" }, { 11.5, "late" } } },
        { "an intro of exactly the shortest gap", { { 8.0, "eight" }, { 9.25, "nine" } } },
        { "a count-in inside a short gap", { { 1.0, "one" }, { 10.0, "ten" }, { 11.0, "eleven" } } },
        { "one line", { { 5.0, "only" } } },
        { "no lines", {} },
    };

    for (const auto& c : cases)
    {
        const auto steps = StageTimeline::of (c.lines);
        // A song without lines still has to give a step, because steps.front() is read below.
        ASSERT_FALSE (steps.empty()) << c.name;

        // Every hundredth of a second, and just either side of each step.
        std::vector<double> times;

        for (int i = 0; i < 6000; ++i)
            times.push_back (i * 0.01);

        // A step at 0 gets no neighbours, as the one before it would be a negative time.
        for (const auto& step : steps)
            if (step.from > 0.0)
                times.insert (times.end(), { step.from, step.from - 1.0e-6, step.from + 1.0e-6 });

        for (const auto time : times)
        {
            auto shown = steps.front();

            // Keeps the last step that has begun, which is the right one only while the steps
            // ascend; the loop at the end checks that.
            for (const auto& step : steps)
                if (step.from <= time)
                    shown = step;

            // A negative index stands for no line and becomes the empty text ShownLines gives.
            const auto text = [&c] (int index) { return index < 0 ? juce::String() : c.lines[(size_t) index].text; };
            const auto expected = ShownLines::at (c.lines, time);
            EXPECT_EQ (text (shown.current), expected.current) << c.name << " at " << time << " s";
            EXPECT_EQ (text (shown.next), expected.next) << c.name << " at " << time << " s";
            EXPECT_EQ (shown.dots, CountIn::dotsAt (c.lines, time)) << c.name << " at " << time << " s";
        }

        // Strictly ascending: two lines at 2.0 s have to share one step.
        for (size_t i = 1; i < steps.size(); ++i)
            EXPECT_LT (steps[i - 1].from, steps[i].from) << c.name << ": steps in order, one per time";
    }
}
