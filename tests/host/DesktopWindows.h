#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

using Display = struct _XDisplay;

namespace tamberlin::test
{
/** The X display's top-level windows as a user meets them: found by title, measured, clicked
    and typed into through X, from a connection of the test's own. */
struct DesktopWindows
{
    /** The ids of the windows whose title matches `pattern` (a regular expression), in no order. */
    static juce::StringArray named (const juce::String& pattern);

    /** Waits, delivering messages, until exactly one window's title matches `pattern`; its id,
        or 0 at the ceiling. */
    static unsigned long waitForOneNamed (const juce::String& pattern, int timeoutMs = 30000);

    /** Waits, delivering messages, until no window's title matches `pattern`. */
    static bool waitUntilNoneNamed (const juce::String& pattern, int timeoutMs = 30000);

    /** Where a window is on the screen, or nothing when it is gone or not shown. */
    static std::optional<juce::Rectangle<int>> screenBoundsOf (unsigned long windowId);

    /** The size of the X screen. */
    static juce::Rectangle<int> screenBounds();

    /** The top-level window at a point of the screen, the one stacked highest. */
    static unsigned long topLevelAt (juce::Point<int> onScreen);

    /** Clicks at a point of a window with a mouse button (1 the left, 3 the right). */
    static bool click (unsigned long windowId, juce::Point<int> where, int button);

    /** Right-clicks at a point of a window, waits for the menu that opens there, and clicks the
        item `itemsDown` rows below the first one (counted at the height JUCE gives an item),
        past `separatorsAbove` separators. */
    static bool chooseFromContextMenu (unsigned long windowId, juce::Point<int> where, int itemsDown, int separatorsAbove = 0);

    /** Gives a window the keyboard and presses keys there (xdotool's names, "F11", "Escape"). */
    static bool pressKey (unsigned long windowId, const juce::String& keys);

    /** The test's own connection to the X display (JUCE's is internal to it). */
    static Display* connection();

    /** Runs a tool of the display (xdotool) to its end, delivering messages meanwhile; its
        output, or nothing when it failed. */
    static std::optional<juce::String> runTool (const juce::StringArray& command);
};
} // namespace tamberlin::test
