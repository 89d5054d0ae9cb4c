// The X11 declarations JUCE's own window code uses, through the copy of libX11 JUCE loads.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "X11Desktop.h"

#include "JuceX11Version.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace
{
// How long a window manager is given to tell the size of its frame.
constexpr juce::uint32 frameAnswerMs = 100;
} // namespace

void X11Desktop::requestFullScreen (juce::Component& window, bool fullScreen)
{
    requestState (window, "_NET_WM_STATE_FULLSCREEN", fullScreen);
}

void X11Desktop::requestKeptAbove (juce::Component& window, bool keptAbove)
{
    requestState (window, "_NET_WM_STATE_ABOVE", keptAbove);
}

// Sends the root window the client message by which an application asks for a change to a mapped
// window's state. It only asks: the window manager makes the change and writes _NET_WM_STATE
// itself, so hasState() may give the old answer for a while after this returns.
void X11Desktop::requestState (juce::Component& window, const char* state, bool on)
{
    auto* peer = window.getPeer();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (peer == nullptr || display == nullptr)
        return;

    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = (::Window) peer->getNativeHandle();
    event.xclient.message_type = juce::XWindowSystemUtilities::Atoms::getCreating (display, "_NET_WM_STATE");
    event.xclient.format = 32;
    // 1 adds the state and 0 removes it. data.l[2], a second state to change with it, stays 0 for
    // none, and the 1 in data.l[3] says that an ordinary application asks.
    event.xclient.data.l[0] = on ? 1 : 0;
    event.xclient.data.l[1] = (long) juce::XWindowSystemUtilities::Atoms::getCreating (display, state);
    event.xclient.data.l[3] = 1;

    const auto root = x->xRootWindow (display, x->xDefaultScreen (display));
    // The event goes to the root with these masks because that is where, and how, a window manager
    // listens for such requests.
    x->xSendEvent (display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    x->xFlush (display);
}

void X11Desktop::placeTopLevel (juce::Component& window, juce::Rectangle<int> bounds)
{
    // Comes first, so that JUCE has the new bounds whichever way the rest turns out.
    window.setBounds (bounds);

    auto* peer = window.getPeer();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    // Once the peer knows the frame's size, setBounds() has already taken it off, and without a
    // window manager there is no frame: taking it off here would put the window too far up and
    // left.
    if (peer == nullptr || display == nullptr || peer->getFrameSizeIfPresent() || ! hasWindowManager())
        return;

    const auto frame = frameOf ((unsigned long) peer->getNativeHandle());

    if (! frame.has_value())
        return;

    auto* x = juce::X11Symbols::getInstance();
    // X counts in physical pixels, as do the frame's sizes, so the bounds are scaled before the
    // frame is taken off. At a scale of 2, with a frame 4 wide at the left and 30 high at the top,
    // (100, 50) becomes (200, 100) and X is asked for (196, 70). Width and height leave the frame
    // out.
    const auto physical = (bounds.toDouble() * peer->getPlatformScaleFactor()).toNearestInt();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    x->xMoveResizeWindow (display, (::Window) peer->getNativeHandle(), physical.getX() - frame->getLeft(), physical.getY() - frame->getTop(),
                          (unsigned int) physical.getWidth(), (unsigned int) physical.getHeight());
    x->xFlush (display);
}

// Reads the property first, asks the window manager only if it isn't there, then reads it again
// until it appears or frameAnswerMs has passed. The display must be open, which placeTopLevel()
// checks before it calls.
std::optional<juce::BorderSize<int>> X11Desktop::frameOf (unsigned long windowId)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    const auto window = (::Window) windowId;
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    const auto extents = juce::XWindowSystemUtilities::Atoms::getCreating (display, "_NET_FRAME_EXTENTS");

    const auto read = [&]() -> std::optional<juce::BorderSize<int>> {
        const juce::XWindowSystemUtilities::GetXProperty property (display, window, extents, 0, 4, false, XA_CARDINAL);

        if (! property.success || property.actualFormat != 32 || property.numItems != 4)
            return {};

        // Left, right, top, bottom.
        const auto* sizes = reinterpret_cast<const unsigned long*> (property.data);
        // Xlib hands over each 32-bit item as an unsigned long, whatever the size of that type.
        // BorderSize takes top, left, bottom, right, so a property of 1, 2, 30, 4 becomes (30, 1,
        // 4, 2).
        return juce::BorderSize<int> ((int) sizes[2], (int) sizes[0], (int) sizes[3], (int) sizes[1]);
    };

    if (const auto known = read())
        return known;

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = juce::XWindowSystemUtilities::Atoms::getCreating (display, "_NET_REQUEST_FRAME_EXTENTS");
    event.xclient.format = 32;
    x->xSendEvent (display, x->xRootWindow (display, x->xDefaultScreen (display)), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    x->xFlush (display);

    // A window manager that answers does so at once; one that does not leaves the place as JUCE
    // asks for it.
    for (const auto start = juce::Time::getMillisecondCounter(); juce::Time::getMillisecondCounter() - start < frameAnswerMs;)
    {
        if (const auto answered = read())
            return answered;

        juce::Thread::sleep (1);
    }

    return {};
}

juce::Rectangle<int> X11Desktop::outermostBoundsOf (juce::Component& component)
{
    const auto own = component.getScreenBounds();
    auto* peer = component.getPeer();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (peer == nullptr || display == nullptr)
        return own;

    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto window = (::Window) peer->getNativeHandle();

    // Up the tree to the root's child: the host's window, or the window manager's frame of it.
    for (int depth = 0; depth < 64; ++depth)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (x->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return own;

        if (children != nullptr)
            x->xFree (children);

        // The root's child is the outermost window. An embedded window climbs through the host's
        // windows, and the window manager's frame if there is one, before it gets here; a
        // top-level window without a frame gets here at once.
        if (parent == 0 || parent == root)
        {
            XWindowAttributes attributes;
            int left = 0, top = 0;
            ::Window child = 0;

            if (x->xGetWindowAttributes (display, window, &attributes) == 0
                || ! x->xTranslateCoordinates (display, window, root, 0, 0, &left, &top, &child))
                return own;

            const juce::Rectangle<int> physical (left, top, attributes.width, attributes.height);
            // X gives physical pixels, while the component's bounds are logical ones. The union
            // keeps those bounds inside the result even where rounding would leave a pixel of them
            // out.
            return juce::Desktop::getInstance().getDisplays().physicalToLogical (physical).getUnion (own);
        }

        window = parent;
    }

    // Reached only if 64 steps up haven't met the root.
    return own;
}

void X11Desktop::deliverQueuedEvents()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return;

    auto* x = juce::X11Symbols::getInstance();
    int queued = 0;

    {
        // The lock covers the count alone and is released before JUCE's handler is called.
        const juce::XWindowSystemUtilities::ScopedXLock xLock;
        // QueuedAlready counts what Xlib has already read, without reading the socket, so a call
        // with nothing waiting costs little.
        queued = x->xEventsQueued (display, QueuedAlready);
    }

    // JUCE's own handler for the display's socket, which takes every event queued.
    if (queued > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x->xConnectionNumber (display));
}

namespace
{
// Message thread only: how often the X server was asked, and the names it gave for the places
// JUCE knew the screens at then.
int screenRequests = 0;
// These two go together by index: placeNames[d] is the name found at namedPlaces[d]. Changing one
// without the other would give screens the wrong names.
std::vector<juce::Rectangle<int>> namedPlaces;
std::vector<juce::String> placeNames;

/** Where JUCE has each screen, in the X server's pixels, which is how XRandR gives them. */
std::vector<juce::Rectangle<int>> physicalPlaces (const juce::Array<juce::Displays::Display>& displays)
{
    // Undoes JUCE's scaling: a screen of 960 × 540 at a scale of 2 gives 1920 × 1080. Whole pixels
    // matter, as outputNamesAt() and screens() compare these rectangles for equality.
    std::vector<juce::Rectangle<int>> places;

    for (const auto& display : displays)
        places.push_back ((display.totalArea.toDouble() * display.scale).toNearestInt());

    return places;
}

/** XRandR's names for the connected outputs at `places`, each empty where no output is there. */
std::vector<juce::String> outputNamesAt (const std::vector<juce::Rectangle<int>>& places, ::Display* xDisplay)
{
    std::vector<juce::String> names (places.size());
    ++screenRequests;

    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto* resources = x->xRRGetScreenResources (xDisplay, x->xRootWindow (xDisplay, x->xDefaultScreen (xDisplay)));

    if (resources == nullptr)
        return names;

    for (int i = 0; i < resources->noutput; ++i)
    {
        auto* output = x->xRRGetOutputInfo (xDisplay, resources, resources->outputs[i]);

        if (output == nullptr)
            continue;

        // An output can be connected yet switched off; it then has no CRTC, and so no place to
        // match.
        if (output->connection == RR_Connected && output->crtc != 0)
        {
            if (auto* crtc = x->xRRGetCrtcInfo (xDisplay, resources, output->crtc))
            {
                const juce::Rectangle<int> physical (crtc->x, crtc->y, (int) crtc->width, (int) crtc->height);

                for (size_t d = 0; d < places.size(); ++d)
                    if (physical == places[d])
                        names[d] = juce::String::fromUTF8 (output->name, output->nameLen);

                x->xRRFreeCrtcInfo (crtc);
            }
        }

        x->xRRFreeOutputInfo (output);
    }

    x->xRRFreeScreenResources (resources);
    return names;
}
} // namespace

int X11Desktop::countScreenRequests() noexcept
{
    return screenRequests;
}

std::vector<X11Desktop::Screen> X11Desktop::screens()
{
    std::vector<Screen> found;
    const auto& displays = juce::Desktop::getInstance().getDisplays().displays;

    // Numbered from 1 in JUCE's order; these names stay where X gives none.
    for (const auto& display : displays)
        found.push_back ({ "Screen " + juce::String ((int) found.size() + 1), display.totalArea, display.userArea });

    auto* xDisplay = juce::XWindowSystem::getInstance()->getDisplay();

    if (xDisplay == nullptr)
        return found;

    // JUCE takes the screens' places from XRandR's outputs, whose names it drops: they are
    // matched again by place. Asking makes the X server probe its outputs, so it is asked again
    // only when JUCE's screens have changed.
    if (auto places = physicalPlaces (displays); places != namedPlaces)
    {
        // The places are kept even when no names came back, so a failed request isn't repeated
        // until JUCE's screens change. They are moved only after outputNamesAt() has used them.
        placeNames = outputNamesAt (places, xDisplay);
        namedPlaces = std::move (places);
    }

    for (size_t d = 0; d < found.size() && d < placeNames.size(); ++d)
        if (placeNames[d].isNotEmpty())
            found[d].name = placeNames[d];

    return found;
}

bool X11Desktop::hasWindowManager()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return false;

    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    // If no client has made the atom, no window manager can have set the property, and the root
    // needn't be read.
    const auto check = juce::XWindowSystemUtilities::Atoms::getIfExists (display, "_NET_SUPPORTING_WM_CHECK");

    if (check == None)
        return false;

    const juce::XWindowSystemUtilities::GetXProperty property (display, x->xRootWindow (display, x->xDefaultScreen (display)), check, 0, 1,
                                                               false, XA_WINDOW);
    return property.success && property.numItems == 1 && property.actualType == XA_WINDOW;
}

bool X11Desktop::isShownFullScreen (juce::Component& window)
{
    return hasState (window, "_NET_WM_STATE_FULLSCREEN");
}

bool X11Desktop::isKeptAbove (juce::Component& window)
{
    return hasState (window, "_NET_WM_STATE_ABOVE");
}

// Looks for the state in the list that the window manager keeps on the window; false also when
// there is no peer, display or property, or when the read fails.
bool X11Desktop::hasState (juce::Component& window, const char* stateName)
{
    auto* peer = window.getPeer();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (peer == nullptr || display == nullptr)
        return false;

    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    const auto states = juce::XWindowSystemUtilities::Atoms::getIfExists (display, "_NET_WM_STATE");
    const auto state = juce::XWindowSystemUtilities::Atoms::getIfExists (display, stateName);

    if (states == None || state == None)
        return false;

    const juce::XWindowSystemUtilities::GetXProperty property (display, (::Window) peer->getNativeHandle(), states, 0, 64, false, XA_ATOM);

    if (! property.success || property.actualFormat != 32)
        return false;

    const auto* atoms = reinterpret_cast<const unsigned long*> (property.data);

    for (unsigned long i = 0; i < property.numItems; ++i)
        if (atoms[i] == state)
            return true;

    return false;
}
