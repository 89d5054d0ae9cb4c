#pragma once

namespace tamberlin::fuzz
{
/** Delivers the messages that wait in JUCE's queue, as a host's loop would between two inputs:
    the change reports every changed processor posts would otherwise pile up for the whole run. */
void deliverPendingMessages();
} // namespace tamberlin::fuzz
