#pragma once

#include "ProcessorLink.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

/**
    What a page that shows one processor's stage is sent, as JSON: the song (its title, looks,
    lines and the steps of what shows when, StageTimeline) and the transport (the position, the
    playing state and the plug-in's clock when they were read, from which the page moves the
    position on by its own clock).

    Read on the server's threads through the processor's link: once the processor is freed, the
    song is empty and the transport stopped.
*/
class StageFeed
{
public:
    explicit StageFeed (std::shared_ptr<ProcessorLink> link);

    /** The song's title, as a JSON string. */
    std::string title();

    /** The song, made anew only when the settings changed. */
    std::string song();

    /** The transport as it stands now. */
    std::string transport();

    /** Whether a page must hear now rather than at the next regular message: the song changed,
        the transport started or stopped, or the position jumped. For one thread to poll. */
    bool hasNews();

private:
    struct Transport
    {
        bool playing = false;
        std::optional<double> position;
        double clock = 0.0;
        juce::uint32 generation = 0;
    };

    Transport readTransport();

    const std::shared_ptr<ProcessorLink> link;

    std::mutex songLock;
    std::optional<juce::uint32> songGeneration;
    std::string songJson = "{}", titleJson = "\"\"";

    // The poller's own.
    std::optional<Transport> polled;
};
