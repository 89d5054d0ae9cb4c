#include "StageWindows.h"

#include <algorithm>

// The shutdown handover relies on what JUCE 7.0.5 does and does not promise: that it deletes
// what it keeps at shutdown newest first (DeletedAtShutdown::deleteAll), and that its keeper of
// top-level windows is one of those, made when a window opens. Another JUCE may do otherwise:
// review ShutdownHandover against its juce_DeletedAtShutdown.cpp and juce_TopLevelWindow.cpp,
// then name the version here.
static_assert (JUCE_MAJOR_VERSION == 7 && JUCE_MINOR_VERSION == 0 && JUCE_BUILDNUMBER == 5,
               "The stage windows' shutdown handover was made for JUCE 7.0.5: review it for this JUCE");

namespace
{
constexpr int initialWidth = 960;
constexpr int initialHeight = 540;

// A placement is written once the singer has left the window alone this long: a drag moves it
// many times a second.
constexpr juce::uint32 rememberAfterMs = 500;
} // namespace

JUCE_IMPLEMENT_SINGLETON (StageWindows)

StageWindows::~StageWindows()
{
    dropHandover();
    closeAll();
    clearSingletonInstance();
}

StageWindows::ShutdownHandover::~ShutdownHandover()
{
    if (owner != nullptr)
    {
        owner->handover = nullptr;
        owner->closeAll();
    }
}

void StageWindows::dropHandover()
{
    if (handover != nullptr)
    {
        handover->owner = nullptr;
        delete handover;
        handover = nullptr;
    }
}

void StageWindows::closeAll()
{
    // JUCE deletes what it keeps as it shuts down, after it has stopped its own message thread,
    // on the thread that shuts it down: the timer and the windows go on that one, and so does
    // what JUCE deletes after them.
    if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating(); messageManager != nullptr && ! messageManager->isThisTheMessageThread())
        messageManager->setCurrentThreadAsMessageThread();

    stopTimer();
    settlePlacement();

    if (placementToSave.has_value())
        placementToSave->save();

    placementToSave.reset();

    for (auto& window : windows)
        forget (*window);

    windows.clear();
}

StageWindow* StageWindows::find (const ProcessorLink& link) const
{
    for (const auto& window : windows)
        if (window->getLink().get() == &link)
            return window.get();

    return nullptr;
}

StageWindow& StageWindows::open (const std::shared_ptr<ProcessorLink>& link, juce::Rectangle<int> neighbour, bool takeFocus)
{
    if (auto* open = find (*link))
        return *open;

    auto window = std::make_unique<StageWindow> (link, [weakLink = std::weak_ptr<ProcessorLink> (link)] {
        // The close button runs inside the window's own event handling: it is deleted once
        // that has returned.
        juce::MessageManager::callAsync ([weakLink] {
            if (auto* stageWindows = StageWindows::getInstanceWithoutCreating())
                if (const auto closing = weakLink.lock())
                    stageWindows->close (*closing);
        });
    });

    auto bounds = StageWindow::placeBeside (neighbour, initialWidth, initialHeight);
    auto fullScreen = false, keepInFront = false;

    // Where the singer last had one: on that screen while it is there, else on the first one.
    if (const auto placement = StagePlacement::load())
    {
        const auto screens = X11Desktop::screens();
        const X11Desktop::Screen* screen = nullptr;

        for (const auto& candidate : screens)
            if (screen == nullptr && candidate.name == placement->screenName && candidate.area == placement->screenArea)
                screen = &candidate;

        if (screen != nullptr)
            bounds = placement->windowBounds.constrainedWithin (screen->userArea);
        else if (! screens.empty())
            bounds = placement->windowBounds.withCentre (screens.front().userArea.getCentre()).constrainedWithin (screens.front().userArea);

        fullScreen = placement->fullScreen;
        keepInFront = placement->keepInFront;
    }

    auto& opened = *windows.emplace_back (std::move (window));

    // Freed on the message thread (as hosts free processors, and always before JUCE shuts down
    // there), the processor takes its window with it at once; freed on another, the window
    // closes at its next tick.
    link->whenSevered (&opened, [severed = link.get()] {
        if (juce::MessageManager::existsAndIsCurrentThread())
            if (auto* stageWindows = StageWindows::getInstanceWithoutCreating())
                stageWindows->close (*severed);
    });
    opened.setKeptInFront (keepInFront);
    opened.openAt (bounds, takeFocus);
    opened.setStageFullScreen (fullScreen);
    opened.onPlacementChanged = [this, &opened] { remember (opened); };

    dropHandover();
    handover = new ShutdownHandover (*this);
    return opened;
}

void StageWindows::close (const ProcessorLink& link)
{
    for (auto it = windows.begin(); it != windows.end(); ++it)
    {
        if ((*it)->getLink().get() == &link)
        {
            forget (**it);
            windows.erase (it);
            break;
        }
    }
}

void StageWindows::remember (const StageWindow& window)
{
    // The window the singer last moved is the one whose place is kept. Which screen that is
    // is asked of the X server only once the window has come to rest, not at every step of a
    // drag.
    movedWindow = &window;
    placementChangedMs = juce::Time::getMillisecondCounter();

    if (! isTimerRunning())
        startTimer (placementCheckMs);
}

void StageWindows::forget (StageWindow& window)
{
    // Its place as it closes, if it was the last moved; what it reports as it goes is not, nor
    // is its processor's end.
    if (movedWindow == &window)
        settlePlacement();

    window.onPlacementChanged = nullptr;
    window.getLink()->forget (&window);
}

void StageWindows::settlePlacement()
{
    if (movedWindow != nullptr)
        placementToSave = movedWindow->getPlacement();

    movedWindow = nullptr;
}

void StageWindows::timerCallback()
{
    if ((movedWindow != nullptr || placementToSave.has_value()) && juce::Time::getMillisecondCounter() - placementChangedMs >= rememberAfterMs)
    {
        settlePlacement();
        placementToSave->save();
        placementToSave.reset();
    }

    if (movedWindow == nullptr && ! placementToSave.has_value())
        stopTimer();
}
