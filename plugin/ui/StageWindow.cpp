#include "StageWindow.h"

#include "TamberlinAudioProcessor.h"

#include <optional>

namespace
{
// Smaller than this, a window placed beside another goes over it instead.
constexpr int minimumPlacedWidth = 320;
constexpr int gap = 16;
} // namespace

StageWindow::StageWindow (std::shared_ptr<ProcessorLink> processorLink, std::function<void()> onClose)
    : juce::DocumentWindow (titleFor ({}), juce::Colours::black, juce::DocumentWindow::allButtons, false),
      link (std::move (processorLink)),
      onCloseRequest (std::move (onClose))
{
    setUsingNativeTitleBar (true);
    setContentNonOwned (&view, false);
    setResizable (true, false);
    setResizeLimits (240, 135, 16384, 16384);
    setWantsKeyboardFocus (true);

    // A double-click anywhere on the view reaches the window.
    view.addMouseListener (this, true);

    refresh();
    ticker.start();
}

void StageWindow::tick()
{
    ++ticks;

    // Once the processor is gone, the window asks its owner, once, to close it: not from
    // inside its own tick.
    if (! refresh() && ! closeAsked && onCloseRequest != nullptr)
    {
        closeAsked = true;
        onCloseRequest();
    }
}

StageWindow::~StageWindow()
{
    ticker.stop();
    view.removeMouseListener (this);
    clearContentComponent();
}

bool StageWindow::refresh()
{
    std::optional<double> time;
    auto changed = false;

    // A copy, made while the processor is held, and only when the settings changed since the
    // last: it is read from here on, whatever the host does.
    const auto alive = link->use ([&] (TamberlinAudioProcessor& processor) {
        if (! shownSettings.has_value() || processor.settings.currentGeneration() != shownSettings->generation)
        {
            shownSettings = processor.settings.read();
            changed = true;
        }

        time = processor.readTransport().usableTime();
    });

    if (! alive)
        return false;

    const auto& settings = shownSettings;

    if (changed && settings->editableTitle != shownSongTitle)
    {
        shownSongTitle = settings->editableTitle;
        setName (titleFor (shownSongTitle));
    }

    if (changed && findColour (juce::ResizableWindow::backgroundColourId) != settings->displayBackgroundColour)
        setBackgroundColour (settings->displayBackgroundColour);

    view.show (*settings, time);

    // The window manager has taken the window out of full screen: its own bounds go back.
    if (restoringAfterFullScreen && ! X11Desktop::isShownFullScreen (*this))
    {
        restoringAfterFullScreen = false;
        X11Desktop::placeTopLevel (*this, ownBounds);
    }

    return true;
}

juce::String StageWindow::titleFor (const juce::String& songTitle)
{
    const auto trimmed = songTitle.trim();
    return trimmed.isEmpty() ? juce::String ("Tamberlin") : trimmed + " - Tamberlin";
}

void StageWindow::setKeptInFront (bool shouldBeKeptInFront)
{
    if (shouldBeKeptInFront == keptInFront)
        return;

    keptInFront = shouldBeKeptInFront;

    // JUCE 7.0.5 makes a window anew to change whether it stays on top; one already shown is
    // changed by its window manager instead, as its place and full screen are.
    if (isOnDesktop())
        X11Desktop::requestKeptAbove (*this, keptInFront);
    else
        setAlwaysOnTop (keptInFront);

    if (onPlacementChanged != nullptr)
        onPlacementChanged();
}

void StageWindow::openAt (juce::Rectangle<int> bounds, bool takeFocus)
{
    ownBounds = bounds;
    setBounds (bounds);
    addToDesktop (getDesktopWindowStyleFlags());
    X11Desktop::placeTopLevel (*this, bounds);
    setVisible (true);
    toFront (takeFocus);
}

X11Desktop::Screen StageWindow::screenFor (juce::Rectangle<int> bounds)
{
    const auto screens = X11Desktop::screens();

    if (screens.empty())
        return { "Screen 1", bounds, bounds };

    auto best = screens.front();
    auto bestShared = -1;

    for (const auto& screen : screens)
    {
        const auto shared = screen.area.getIntersection (bounds);

        if (shared.getWidth() * shared.getHeight() > bestShared)
        {
            bestShared = shared.getWidth() * shared.getHeight();
            best = screen;
        }
    }

    return best;
}

juce::Rectangle<int> StageWindow::placeBeside (juce::Rectangle<int> neighbour, int width, int height)
{
    const auto area = screenFor (neighbour).userArea;

    // On the right, else on the left, else below, at the full size or as much of it as there is
    // room for, keeping the shape; only on a screen with room for none of them, over the
    // neighbour's lower right, away from the top where a plug-in window's header and song are.
    const auto aspect = (double) height / (double) width;
    const auto fitted = [&] (int roomWidth, int roomHeight) -> std::optional<juce::Point<int>> {
        const auto w = juce::jmin (width, roomWidth, juce::roundToInt (roomHeight / aspect));

        if (w < minimumPlacedWidth)
            return {};

        return juce::Point<int> (w, juce::roundToInt (w * aspect));
    };

    const auto right = area.getRight() - neighbour.getRight() - gap;
    const auto left = neighbour.getX() - area.getX() - gap;
    const auto below = area.getBottom() - neighbour.getBottom() - gap;
    const auto top = juce::jmax (area.getY(), neighbour.getY());

    if (const auto size = fitted (right, area.getBottom() - top))
        return { neighbour.getRight() + gap, top, size->x, size->y };

    if (const auto size = fitted (left, area.getBottom() - top))
        return { neighbour.getX() - gap - size->x, top, size->x, size->y };

    if (const auto size = fitted (area.getWidth(), below))
        return { juce::jlimit (area.getX(), area.getRight() - size->x, neighbour.getX()), neighbour.getBottom() + gap, size->x, size->y };

    return juce::Rectangle<int> (width, height).withPosition (area.getRight() - width, area.getBottom() - height).constrainedWithin (area);
}

void StageWindow::setStageFullScreen (bool shouldBeFullScreen)
{
    if (shouldBeFullScreen == fullScreen)
        return;

    fullScreen = shouldBeFullScreen;

    // A window manager is asked, and puts the window full screen and back itself; it
    // remembers the window's place, which it must find as the window's own. Without one, the
    // window covers the screen by its size alone.
    if (X11Desktop::hasWindowManager())
    {
        restoringAfterFullScreen = ! fullScreen;
    }
    else
    {
        setBounds (fullScreen ? screenFor (ownBounds).area : ownBounds);
    }

    X11Desktop::requestFullScreen (*this, fullScreen);

    if (onPlacementChanged != nullptr)
        onPlacementChanged();
}

void StageWindow::moveToScreen (const X11Desktop::Screen& screen)
{
    const auto room = screen.userArea;
    const auto size = ownBounds.isEmpty() ? juce::Point<int> (960, 540) : ownBounds.getBottomRight() - ownBounds.getPosition();
    const auto bounds = juce::Rectangle<int> (juce::jmin (size.x, room.getWidth()), juce::jmin (size.y, room.getHeight())).withCentre (room.getCentre());

    const auto wasFullScreen = fullScreen;
    setStageFullScreen (false);
    restoringAfterFullScreen = false;
    ownBounds = bounds;
    X11Desktop::placeTopLevel (*this, bounds);
    setStageFullScreen (wasFullScreen);

    if (onPlacementChanged != nullptr)
        onPlacementChanged();
}

StagePlacement StageWindow::getPlacement() const
{
    const auto screen = screenFor (ownBounds);
    return { screen.name, screen.area, ownBounds, fullScreen, keptInFront };
}

void StageWindow::noteOwnBounds()
{
    if (fullScreen || restoringAfterFullScreen || ! isOnDesktop())
        return;

    if (getBounds() != ownBounds)
    {
        ownBounds = getBounds();

        if (onPlacementChanged != nullptr)
            onPlacementChanged();
    }
}

void StageWindow::moved()
{
    juce::DocumentWindow::moved();
    noteOwnBounds();
}

void StageWindow::resized()
{
    juce::DocumentWindow::resized();
    noteOwnBounds();
}

void StageWindow::closeButtonPressed()
{
    if (onCloseRequest != nullptr)
        onCloseRequest();
}

juce::KeyPress StageWindow::toggleKey()
{
    return juce::KeyPress ('L', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);
}

bool StageWindow::keyPressed (const juce::KeyPress& key)
{
    if (key == toggleKey())
    {
        closeButtonPressed();
        return true;
    }

    if (key == juce::KeyPress (juce::KeyPress::F11Key))
    {
        setStageFullScreen (! fullScreen);
        return true;
    }

    if (key == juce::KeyPress (juce::KeyPress::escapeKey) && fullScreen)
    {
        setStageFullScreen (false);
        return true;
    }

    return juce::DocumentWindow::keyPressed (key);
}

void StageWindow::mouseDoubleClick (const juce::MouseEvent&)
{
    setStageFullScreen (! fullScreen);
}
