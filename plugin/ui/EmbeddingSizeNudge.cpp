// The X11 declarations JUCE's own window code uses, through the copy of libX11 JUCE loads.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "EmbeddingSizeNudge.h"

#include <optional>

namespace
{
constexpr juce::uint32 tryIntervalMs = 100;

struct Geometry
{
    ::Window parent = 0, root = 0;
    unsigned int width = 0, height = 0, parentWidth = 0, parentHeight = 0;
};

std::optional<Geometry> geometryOf (::Display* display, ::Window window)
{
    auto* x = juce::X11Symbols::getInstance();
    Geometry g;
    ::Window* children = nullptr;
    unsigned int numChildren = 0;

    if (x->xQueryTree (display, window, &g.root, &g.parent, &children, &numChildren) == 0)
        return {};

    if (children != nullptr)
        x->xFree (children);

    ::Window root = 0;
    int px = 0, py = 0;
    unsigned int border = 0, depth = 0;

    if (x->xGetGeometry (display, window, &root, &px, &py, &g.width, &g.height, &border, &depth) == 0)
        return {};

    // The parent is asked for its size just when it is a real window other than the root;
    // otherwise both parent sizes stay zero, and tick stops on the parent test before it looks at
    // them.
    if (g.parent != 0 && g.parent != g.root
        && x->xGetGeometry (display, g.parent, &root, &px, &py, &g.parentWidth, &g.parentHeight, &border, &depth) == 0)
        return {};

    return g;
}
} // namespace

void EmbeddingSizeNudge::tick (juce::Component& editor)
{
    if (triesLeft == 0)
        return;

    auto* peer = editor.getPeer();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (peer == nullptr || display == nullptr)
        return;

    const auto now = juce::Time::getMillisecondCounter();

    // Zero means no try yet. The unsigned difference holds when the counter wraps: from 0xFFFFFFC0
    // to 0x40 it is 128, past the 100 ms interval.
    if (lastTryMs != 0 && now - lastTryMs < tryIntervalMs)
        return;

    const auto window = (::Window) peer->getNativeHandle();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    const auto geometry = geometryOf (display, window);

    // A failed query, like a missing peer or display above, does not use up a try.
    if (! geometry.has_value())
        return;

    // A window of its own on the desktop, or one the host has sized: nothing to do, ever.
    if (geometry->parent == 0 || geometry->parent == geometry->root || geometry->parentWidth > 1 || geometry->parentHeight > 1)
    {
        triesLeft = 0;
        return;
    }

    auto* x = juce::X11Symbols::getInstance();
    // Two real size changes are needed, as asking for the size it already has would change nothing
    // the host could notice. The flush sends both requests now instead of leaving them in Xlib's
    // buffer.
    x->xResizeWindow (display, window, geometry->width, geometry->height + 1);
    x->xResizeWindow (display, window, geometry->width, geometry->height);
    x->xFlush (display);

    lastTryMs = now;
    --triesLeft;
}
