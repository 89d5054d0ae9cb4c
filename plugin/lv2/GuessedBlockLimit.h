#pragma once

#include <lv2/core/lv2.h>

#include <cstdint>

/**
    Keeps blocks longer than a guessed limit away from JUCE's LV2 wrapper.

    A host that promises bounded blocks must name the largest; for one that names none usable,
    the entry point hands JUCE a guess, and JUCE sizes its buffers to it. A longer block would make
    JUCE's wrapper grow them on the audio thread, so each instance made with a guess runs such a
    block as several, no longer than the guess: the audio ports are connected at each piece in
    turn, the pieces see the block's events, and the host's event output takes the first piece's
    (where a state change is reported), the others a buffer of the instance's own.

    Instances made with a limit the host named are not registered, and are run as they come.
    Lock-free: registering happens while instantiating, the rest on the audio thread.
*/
class GuessedBlockLimit
{
public:
    /** Ports of the plug-in as its description numbers them. */
    static constexpr std::uint32_t numAudioPorts = 4, eventOutputPort = 5;

    /** How many instances with a guessed limit are looked after at once; more are run as they
        come. */
    static constexpr int capacity = 16;

    /** Registers an instance JUCE made with a guessed limit. */
    static void add (LV2_Handle instance, std::int32_t limit);

    /** Forgets an instance, if registered; before JUCE frees it. */
    static void remove (LV2_Handle instance);

    /** Connects a port through JUCE's `descriptor`, noting where it goes for a registered
        instance. */
    static void connect (const LV2_Descriptor& descriptor, LV2_Handle instance, std::uint32_t port, void* data);

    /** Runs a block through JUCE's `descriptor`, in pieces where the instance's limit is a guess
        and the block is longer. */
    static void run (const LV2_Descriptor& descriptor, LV2_Handle instance, std::uint32_t numFrames);
};
