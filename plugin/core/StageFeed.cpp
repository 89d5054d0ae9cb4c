#include "StageFeed.h"

#include "StageTimeline.h"
#include "TamberlinAudioProcessor.h"

#include <chrono>
#include <cmath>

namespace
{
std::string quoted (const juce::String& text)
{
    return ("\"" + juce::JSON::escapeString (text) + "\"").toStdString();
}

std::string number (double value)
{
    if (! std::isfinite (value))
        return "null";

    char text[32];
    std::snprintf (text, sizeof (text), "%.9g", value);
    return text;
}

/** As CSS writes it, with its alpha: #RRGGBBAA. */
std::string cssColour (juce::Colour colour)
{
    return quoted ("#" + juce::String::toHexString ((int) colour.getARGB()).paddedLeft ('0', 8).substring (2) + juce::String::toHexString ((int) colour.getAlpha()).paddedLeft ('0', 2));
}

/** The plug-in's clock the transport is stamped with, in milliseconds. */
double clockMs()
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

// How far the position may stray from where it would be by the clock before it counts as a jump:
// more than the blocks it moves in.
constexpr double jumpSeconds = 0.25;
} // namespace

StageFeed::StageFeed (std::shared_ptr<ProcessorLink> processorLink)
    : link (std::move (processorLink))
{
}

std::string StageFeed::title()
{
    song();
    const std::lock_guard guard (songLock);
    return titleJson;
}

std::string StageFeed::song()
{
    const std::lock_guard guard (songLock);
    std::optional<SettingsStore::Snapshot> settings;

    // A copy of the settings only when they changed since the song was last made.
    link->use ([this, &settings] (TamberlinAudioProcessor& processor) {
        if (processor.settings.currentGeneration() != songGeneration)
            settings = processor.settings.read();
    });

    if (! settings.has_value())
        return songJson;

    const auto& lines = settings->parsedLyrics->lines;
    std::string texts, steps;

    for (const auto& line : lines)
        texts += (texts.empty() ? "" : ",") + quoted (line.text);

    for (const auto& step : StageTimeline::of (lines))
        steps += std::string (steps.empty() ? "[" : ",[") + (steps.empty() ? "null" : number (step.from)) + "," + std::to_string (step.current)
                 + "," + std::to_string (step.next) + "," + std::to_string (step.dots) + "]";

    titleJson = quoted (settings->editableTitle);
    songJson = "{\"title\":" + titleJson + ",\"font\":" + quoted (settings->fontFamily) + ",\"colour\":" + cssColour (settings->fontColour)
               + ",\"nextColour\":" + cssColour (settings->fontColour.withAlpha ((juce::uint8) 0x99))
               + ",\"background\":" + cssColour (settings->displayBackgroundColour) + ",\"lead\":" + number (settings->showLinesEarly)
               + ",\"first\":" + number (lines.empty() ? 0.0 : lines.front().time) + ",\"lines\":[" + texts + "],\"steps\":[" + steps + "]}";
    songGeneration = settings->generation;
    return songJson;
}

StageFeed::Transport StageFeed::readTransport()
{
    Transport read;
    link->use ([&read] (TamberlinAudioProcessor& processor) {
        const auto state = processor.readTransport();
        read.playing = state.playing();
        read.position = state.usableTime();
        read.generation = processor.settings.currentGeneration();
    });
    read.clock = clockMs();
    return read;
}

std::string StageFeed::transport()
{
    const auto read = readTransport();
    return std::string ("{\"playing\":") + (read.playing ? "true" : "false") + ",\"position\":" + (read.position.has_value() ? number (*read.position) : "null")
           + ",\"clock\":" + juce::String (read.clock, 3).toStdString() + "}";
}

bool StageFeed::hasNews()
{
    const auto now = readTransport();
    const auto before = std::exchange (polled, now);

    if (! before.has_value())
        return false;

    if (now.generation != before->generation || now.playing != before->playing || now.position.has_value() != before->position.has_value())
        return true;

    if (! now.position.has_value())
        return false;

    const auto expected = *before->position + (now.playing ? (now.clock - before->clock) / 1000.0 : 0.0);
    const auto jumped = now.playing ? std::abs (*now.position - expected) > jumpSeconds : *now.position != *before->position;

    // A jump is measured from where the position stood when last heard of, not from the previous
    // poll's, so that a play head moving in blocks never adds up to one.
    if (! jumped)
        polled = before->position.has_value() && now.playing ? *before : now;

    return jumped;
}
