/*
 * Climbs from the given window through its parents to the ancestor directly under the root, then
 * looks that ancestor up among the root's children.
 */
#include "WindowStacking.h"

#include <X11/Xlib.h>

namespace tamberlin::test
{
int stackingOf (unsigned long windowId)
{
    // A connection of the test's own: JUCE's is internal to it.
    static Display* const display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return -1;

    auto window = (::Window) windowId;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    for (;;)
    {
        if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return -1;

        // Xlib allocates this list on each query, though the climb needs only the parent.
        if (children != nullptr)
            XFree (children);

        if (parent == root)
            break;

        window = parent;
    }

    // Stays -1 if the window disappears between the climb and the next query.
    auto place = -1;

    if (XQueryTree (display, root, &root, &parent, &children, &count) != 0)
    {
        // XQueryTree lists children bottom first, so index 0 is the lowest window.
        for (unsigned int i = 0; i < count; ++i)
            if (children[i] == window)
                place = (int) i;

        if (children != nullptr)
            XFree (children);
    }

    return place;
}
} // namespace tamberlin::test
