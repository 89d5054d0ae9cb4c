// The X11 declarations JUCE's own window code uses, through the copy of libX11 JUCE loads.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "EmbeddingSizeNudge.h"

#include "JuceX11Version.h"

#include <optional>

namespace
{
constexpr juce::uint32 tryIntervalMs = 100;

// What one look at the X server tells of a window and its parent. The parent's sizes stay 0 and
// parentIsJuceEmbedding false when the parent is the root, since geometryOf() then doesn't ask
// about it.
struct Geometry
{
    ::Window parent = 0, root = 0;
    unsigned int width = 0, height = 0, parentWidth = 0, parentHeight = 0;
    bool parentIsJuceEmbedding = false;
};

/** Whether a window is the one JUCE 7.0.5's XEmbedComponent lends an embedded window: made
    override-redirect, inside one of JUCE's own windows, which carry JUCE's drag-and-drop
    description (an empty XdndActionDescription). */
bool isJuceEmbedding (::Display* display, ::Window window)
{
    auto* x = juce::X11Symbols::getInstance();
    XWindowAttributes attributes {};

    if (x->xGetWindowAttributes (display, window, &attributes) == 0 || ! attributes.override_redirect)
        return false;

    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int numChildren = 0;

    if (x->xQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
        return false;

    // The list of children isn't wanted, but Xlib allocates it and leaves the caller to free it.
    if (children != nullptr)
        x->xFree (children);

    if (parent == 0 || parent == root)
        return false;

    // True asks for the atom only if some client has already made it: None then means that no
    // window can carry the property, and the parent's list isn't asked for.
    const auto description = x->xInternAtom (display, "XdndActionDescription", True);
    int count = 0;
    auto* properties = description != None ? x->xListProperties (display, parent, &count) : nullptr;
    auto found = false;

    for (int i = 0; i < count; ++i)
        found = found || properties[i] == description;

    if (properties != nullptr)
        x->xFree (properties);

    return found;
}

// Empty when a query for the tree or for either size fails, so tick() never works from half-filled
// sizes.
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

    if (g.parent != 0 && g.parent != g.root)
    {
        if (x->xGetGeometry (display, g.parent, &root, &px, &py, &g.parentWidth, &g.parentHeight, &border, &depth) == 0)
            return {};

        g.parentIsJuceEmbedding = isJuceEmbedding (display, g.parent);
    }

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

    // 0 stands for no try yet. The unsigned difference stays right when the millisecond counter
    // wraps.
    if (lastTryMs != 0 && now - lastTryMs < tryIntervalMs)
        return;

    const auto window = (::Window) peer->getNativeHandle();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    const auto geometry = geometryOf (display, window);

    // A failed query uses up no try: a later tick asks again.
    if (! geometry.has_value())
        return;

    // A window of its own on the desktop, another host's, or one the host has sized: nothing to
    // do, ever.
    if (geometry->parent == 0 || geometry->parent == geometry->root || ! geometry->parentIsJuceEmbedding || geometry->parentWidth > 1
        || geometry->parentHeight > 1)
    {
        // Ends it for good, since the first check of each later tick returns. Success ends it here
        // too: once the host has sized its window, to 600 × 400 say, the parent is larger than 1.
        triesLeft = 0;
        return;
    }

    auto* x = juce::X11Symbols::getInstance();
    // At 600 × 400 this asks for 600 × 401, then 600 × 400, so the size ends as it was; the flush
    // sends both now rather than with some later request.
    x->xResizeWindow (display, window, geometry->width, geometry->height + 1);
    x->xResizeWindow (display, window, geometry->width, geometry->height);
    x->xFlush (display);

    lastTryMs = now;
    --triesLeft;
}
