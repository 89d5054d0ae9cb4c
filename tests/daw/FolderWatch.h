#pragma once

#include <juce_core/juce_core.h>

namespace tamberlin::test
{
/**
    Wakes when a file in one folder is made, written or moved in, so that a test waits for a file
    another program writes without polling it.

    Changes made after construction are seen, even those made before the first wait.
*/
class FolderWatch
{
public:
    explicit FolderWatch (const juce::File& folder);
    ~FolderWatch();

    FolderWatch (const FolderWatch&) = delete;
    FolderWatch& operator= (const FolderWatch&) = delete;

    /** Blocks until something changed in the folder since the last call, or until the
        millisecond counter reaches `wakeAt`. True if something changed. */
    bool waitForChange (juce::uint32 wakeAt);

private:
    int events = -1;
};
} // namespace tamberlin::test
