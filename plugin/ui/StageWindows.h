#pragma once

#include "StageWindow.h"

#include <memory>
#include <vector>

/**
    The stage windows open in this process, each for one processor, kept on JUCE's message
    thread apart from any plug-in window, so that closing a plug-in window leaves its stage
    window up and following the transport.

    Each refreshes itself on its own ticks; a window whose processor has been freed asks to be
    closed at its next tick, and is.
    Where the singer puts a window, on which screen, and whether it fills the screen is
    remembered (StagePlacement), and the next window opens there. What is still open when JUCE
    shuts down (the host unloads the plug-in) is closed with it, so nothing outlives the module.
*/
class StageWindows : private juce::Timer,
                     private juce::DeletedAtShutdown
{
public:
    ~StageWindows() override;

    /** The stage window of a processor, if one is open. */
    StageWindow* find (const ProcessorLink& link) const;

    /** Opens the stage window of a processor, if it is not open: where the singer last had one,
        else beside `neighbour` (the plug-in window, in screen coordinates). */
    StageWindow& open (const std::shared_ptr<ProcessorLink>& link, juce::Rectangle<int> neighbour, bool takeFocus);

    /** Closes the stage window of a processor, if one is open. */
    void close (const ProcessorLink& link);

    /** How often a moved window's place is looked at, to be saved once it is left alone. */
    static constexpr int placementCheckMs = 100;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED (StageWindows, false)

private:
    /** Made anew after each window opens, so that JUCE, which deletes what it keeps in the
        reverse order it made it, deletes this before what it made for the window (the keeper of
        top-level windows, whose timer runs while one is open): the windows close first. */
    struct ShutdownHandover : private juce::DeletedAtShutdown
    {
        explicit ShutdownHandover (StageWindows& w)
            : owner (&w)
        {}
        ~ShutdownHandover() override;

        /** Null once a newer one has taken over, or the windows went first. */
        StageWindows* owner;
    };

    void timerCallback() override;
    void remember (const StageWindow& window);
    void settlePlacement();
    void forget (StageWindow& window);
    void closeAll();
    void dropHandover();

    std::vector<std::unique_ptr<StageWindow>> windows;
    ShutdownHandover* handover = nullptr;
    const StageWindow* movedWindow = nullptr;
    std::optional<StagePlacement> placementToSave;
    juce::uint32 placementChangedMs = 0;
};
