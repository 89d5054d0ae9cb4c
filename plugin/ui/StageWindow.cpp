#include "StageWindow.h"

#include "X11Desktop.h"

#include <optional>

namespace
{
constexpr int initialWidth = 960;
constexpr int initialHeight = 540;

// Smaller than this, a window placed beside another goes over it instead.
constexpr int minimumPlacedWidth = 320;
constexpr int gap = 16;
} // namespace

StageWindow::StageWindow (TamberlinAudioProcessor& p, std::function<void()> onClose)
    : juce::DocumentWindow (titleFor ({}), juce::Colours::black, juce::DocumentWindow::allButtons, false),
      audioProcessor (p),
      view (p, DisplayModeComponent::Role::stage),
      onCloseRequest (std::move (onClose))
{
    setUsingNativeTitleBar (true);
    setContentNonOwned (&view, false);
    setResizable (true, false);
    setResizeLimits (240, 135, 16384, 16384);
    setSize (initialWidth, initialHeight);
    setWantsKeyboardFocus (true);

    // A double-click anywhere on the lines, which are the view's children, reaches the window.
    view.addMouseListener (this, true);

    refresh();
}

StageWindow::~StageWindow()
{
    view.removeMouseListener (this);
    clearContentComponent();
}

void StageWindow::refresh()
{
    const auto settings = audioProcessor.settings.read();

    if (settings.editableTitle != shownSongTitle)
    {
        shownSongTitle = settings.editableTitle;
        setName (titleFor (shownSongTitle));
    }

    if (findColour (juce::ResizableWindow::backgroundColourId) != settings.displayBackgroundColour)
        setBackgroundColour (settings.displayBackgroundColour);

    view.refreshFrom (settings);
}

juce::String StageWindow::titleFor (const juce::String& songTitle)
{
    const auto trimmed = songTitle.trim();
    return trimmed.isEmpty() ? juce::String ("Tamberlin") : trimmed + " - Tamberlin";
}

void StageWindow::openBeside (juce::Rectangle<int> neighbour, bool takeFocus)
{
    setBounds (placeBeside (neighbour, getWidth(), getHeight()));
    addToDesktop (getDesktopWindowStyleFlags());
    setVisible (true);
    toFront (takeFocus);
}

juce::Rectangle<int> StageWindow::placeBeside (juce::Rectangle<int> neighbour, int width, int height)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (neighbour);

    if (display == nullptr)
        return neighbour.withSize (width, height);

    // On the right, else on the left, else below, at the full size or as much of it as there is
    // room for, keeping the shape; only on a screen with room for none of them, over the
    // neighbour's lower right, away from the top where a plug-in window's header and song are.
    const auto area = display->userArea;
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

    if (shouldBeFullScreen)
        boundsBeforeFullScreen = getBounds();

    fullScreen = shouldBeFullScreen;

    // Without a window manager the window covers the screen by its size alone; a window manager
    // is asked as well, so that it leaves out its frame and panels.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds());

    if (fullScreen && display != nullptr)
        setBounds (display->totalArea);
    else if (! fullScreen)
        setBounds (boundsBeforeFullScreen);

    X11Desktop::requestFullScreen (*this, fullScreen);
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
