#include "DesktopWindows.h"

#include "HostedWindow.h"
#include "MessageLoop.h"
#include "WindowCapture.h"

#include <X11/Xlib.h>

namespace
{
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

// The height JUCE 7.0.5's look and feel gives a menu item, and the menu's border above the first.
constexpr int menuItemHeight = 22;
constexpr int menuBorder = 2;
constexpr int menuSeparatorHeight = 10;
} // namespace

namespace tamberlin::test
{
Display* DesktopWindows::connection()
{
    // A connection of the test's own: JUCE's is internal to it.
    static Display* const display = XOpenDisplay (nullptr);
    return display;
}

std::optional<juce::String> DesktopWindows::runTool (const juce::StringArray& command)
{
    juce::ChildProcess tool;

    if (! tool.start (command))
        return {};

    // Whatever the tool makes the plug-in do is handled while it runs, so messages are delivered
    // meanwhile; the output is read once it has ended, small as it is.
    if (! runMessageLoopUntil ([&tool] { return ! tool.isRunning(); }, 30000))
    {
        tool.kill();
        return {};
    }

    auto output = tool.readAllProcessOutput();
    return tool.getExitCode() == 0 ? std::optional<juce::String> (output) : std::nullopt;
}

juce::StringArray DesktopWindows::named (const juce::String& pattern)
{
    // xdotool exits with 1 when it finds none.
    const auto found = runTool ({ "xdotool", "search", "--name", pattern });
    return found.has_value() ? juce::StringArray::fromLines (found->trim()) : juce::StringArray();
}

unsigned long DesktopWindows::waitForOneNamed (const juce::String& pattern, int timeoutMs)
{
    juce::StringArray found;
    runMessageLoopUntil ([&] { return (found = named (pattern)).size() == 1; }, timeoutMs);
    return found.size() == 1 ? (unsigned long) found[0].getLargeIntValue() : 0;
}

bool DesktopWindows::waitUntilNoneNamed (const juce::String& pattern, int timeoutMs)
{
    return runMessageLoopUntil ([&] { return named (pattern).isEmpty(); }, timeoutMs);
}

std::optional<juce::Rectangle<int>> DesktopWindows::screenBoundsOf (unsigned long windowId)
{
    auto* display = connection();
    XWindowAttributes attributes;

    if (display == nullptr || XGetWindowAttributes (display, (::Window) windowId, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};

    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates (display, (::Window) windowId, attributes.root, 0, 0, &x, &y, &child);
    return juce::Rectangle<int> (x, y, attributes.width, attributes.height);
}

juce::Rectangle<int> DesktopWindows::screenBounds()
{
    auto* display = connection();

    if (display == nullptr)
        return {};

    const auto screen = DefaultScreen (display);
    return { DisplayWidth (display, screen), DisplayHeight (display, screen) };
}

unsigned long DesktopWindows::topLevelAt (juce::Point<int> onScreen)
{
    auto* display = connection();

    if (display == nullptr)
        return 0;

    const auto root = DefaultRootWindow (display);
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates (display, root, root, onScreen.x, onScreen.y, &x, &y, &child);
    return (unsigned long) child;
}

bool DesktopWindows::click (unsigned long windowId, juce::Point<int> where, int button)
{
    return runTool ({ "xdotool", "mousemove", "--window", juce::String (windowId), juce::String (where.x), juce::String (where.y),
                      "click", juce::String (button) })
        .has_value();
}

bool DesktopWindows::chooseFromContextMenu (unsigned long windowId, juce::Point<int> where, int itemsDown, int separatorsAbove)
{
    const auto window = screenBoundsOf (windowId);

    if (! window.has_value())
        return false;

    // The menu opens at the pointer, in a window of its own above the one clicked.
    const auto pointer = window->getPosition() + where + juce::Point<int> (menuItemHeight, menuItemHeight / 2);
    const auto before = topLevelAt (pointer);

    if (! click (windowId, where, 3) || ! runMessageLoopUntil ([&] { return topLevelAt (pointer) != before; }))
        return false;

    const auto menuId = topLevelAt (pointer);
    const auto menu = screenBoundsOf (menuId);

    if (! menu.has_value())
        return false;

    // JUCE's menu highlights the item under the pointer when it next looks at the pointer, and
    // takes a click only once it has been open for a quarter of a second: the pointer goes to the
    // item first, and the click is repeated until the menu has taken it and closed. An item the
    // menu highlighted as it opened under the pointer changes nothing in the picture: that wait
    // is short.
    const auto item = juce::Point<int> (menu->getX() + menuItemHeight, menu->getY() + menuBorder + menuItemHeight / 2 + itemsDown * menuItemHeight
                                                                           + separatorsAbove * menuSeparatorHeight);
    const auto unhighlighted = WindowCapture::capture (menuId);

    if (! runTool ({ "xdotool", "mousemove", juce::String (item.x), juce::String (item.y) }).has_value())
        return false;

    waitForPicture (
        menuId, [&unhighlighted] (const juce::Image& shown) { return ! sameImage (shown, unhighlighted); }, 1000);

    for (int attempt = 0; attempt < 20; ++attempt)
    {
        if (! runTool ({ "xdotool", "click", "1" }).has_value())
            return false;

        if (runMessageLoopUntil ([&] { return topLevelAt (item) != menuId; }, 500))
            return true;
    }

    return false;
}

bool DesktopWindows::pressKey (unsigned long windowId, const juce::String& keys)
{
    return runTool ({ "xdotool", "windowfocus", "--sync", juce::String (windowId), "key", keys }).has_value();
}
} // namespace tamberlin::test
