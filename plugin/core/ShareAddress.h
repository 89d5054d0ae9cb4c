#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/**
    The address phones open a shared stage at, kept for this user (beside the stage window's
    settings, never in a project) so that a bookmark keeps working: the secret part, the port
    and the network address the singer chose. The file is readable by the user alone, as it
    holds the secret.
*/
struct ShareAddress
{
    std::string token;
    int port = defaultPort;

    /** The network address chosen among the machine's; empty for the first. */
    std::string host;

    static constexpr int defaultPort = 47800;

    /** The one kept, if any can be read. */
    static std::optional<ShareAddress> load();

    /** Keeps this one; false when the file cannot be written. */
    bool save() const;

    static juce::File file();
};
