// The X11 declarations JUCE's own window code uses, through the copy of libX11 JUCE loads.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ClickFocus.h"

#include "JuceX11Version.h"

namespace
{
constexpr juce::uint32 retryForMs = 1000;

// The XEmbed protocol's request of an embedded window for the keyboard.
constexpr long xembedRequestFocus = 3;

/** Asks the window this one is embedded in to pass it the keyboard, as an XEmbed client does:
    a host made with JUCE, which keeps the keyboard in a window of its own unless its part that
    embeds the plug-in has the focus, then passes it on. Other hosts ignore the request. */
void requestFocusFromEmbedder (::Display* display, ::Window window, ::Time time)
{
    auto* x = juce::X11Symbols::getInstance();
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int numChildren = 0;

    if (x->xQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
        return;

    if (children != nullptr)
        x->xFree (children);

    if (parent == 0 || parent == root)
        return;

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = parent;
    event.xclient.message_type = x->xInternAtom (display, "_XEMBED", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) time;
    event.xclient.data.l[1] = xembedRequestFocus;
    x->xSendEvent (display, parent, False, NoEventMask, &event);
}
} // namespace

ClickFocus::ClickFocus (juce::Component& e)
    : editor (e)
{
    editor.addMouseListener (this, true);
}

ClickFocus::~ClickFocus()
{
    editor.removeMouseListener (this);

    if (clockWindow != 0)
        if (auto* display = juce::XWindowSystem::getInstance()->getDisplay())
        {
            const juce::XWindowSystemUtilities::ScopedXLock xLock;
            juce::X11Symbols::getInstance()->xDestroyWindow (display, (::Window) clockWindow);
        }
}

void ClickFocus::mouseDown (const juce::MouseEvent& event)
{
    noteTheKeyboardsPlace();
    clicked = nullptr;

    for (auto* c = event.eventComponent; c != nullptr && c != &editor; c = c->getParentComponent())
    {
        auto* label = dynamic_cast<juce::Label*> (c);

        if (dynamic_cast<juce::TextEditor*> (c) != nullptr || (label != nullptr && label->isEditableOnSingleClick()))
        {
            clicked = c;
            clickedAtMs = juce::Time::getMillisecondCounter();
            requestsLeft = maximumRequests;
            return;
        }
    }
}

void ClickFocus::mouseUp (const juce::MouseEvent&)
{
    // An editable label (the size box's) opens its text box, which takes the keyboard, as the
    // button goes up.
    noteTheKeyboardsPlace();
}

void ClickFocus::noteTheKeyboardsPlace()
{
    auto* peer = editor.getPeer();
    const juce::Component::SafePointer<juce::Component> focused (juce::Component::getCurrentlyFocusedComponent());

    if (peer == nullptr || focused == nullptr || ! editor.isParentOf (focused) || peer->getLastFocusedSubcomponent() == focused
        || ! peer->isFocused())
        return;

    peer->handleFocusLoss();

    if (focused != nullptr)
        focused->grabKeyboardFocus();
}

void ClickFocus::giveTheKeyboardToTheClicked()
{
    // An editable label's text box closes when the window loses the keyboard; it opens again,
    // as the click opened it.
    if (auto* label = dynamic_cast<juce::Label*> (clicked.getComponent()))
    {
        if (auto* textBox = label->getCurrentTextEditor())
            textBox->grabKeyboardFocus();
        else
            label->showEditor();
    }
    else
    {
        clicked->grabKeyboardFocus();
    }

    noteTheKeyboardsPlace();
}

unsigned long ClickFocus::serverTime()
{
    // The X conventions' way to learn the server's time: append nothing to a property and read
    // the time of the change it reports. The window is the clock's own, so that the report taken
    // from the queue is no one else's.
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();

    if (clockWindow == 0)
    {
        XSetWindowAttributes attributes {};
        attributes.event_mask = PropertyChangeMask;
        const auto root = x->xRootWindow (display, x->xDefaultScreen (display));
        clockWindow = x->xCreateWindow (display, root, -1, -1, 1, 1, 0, 0, InputOnly, nullptr, CWEventMask, &attributes);
    }

    const auto property = x->xInternAtom (display, "_TAMBERLIN_TIME", False);
    x->xChangeProperty (display, (::Window) clockWindow, property, XA_STRING, 8, PropModeAppend, nullptr, 0);
    x->xSync (display, False);

    XEvent event {};

    while (x->xCheckTypedWindowEvent (display, (::Window) clockWindow, PropertyNotify, &event))
        if (event.xproperty.atom == property)
            return (unsigned long) event.xproperty.time;

    return 0;
}

void ClickFocus::tick()
{
    if (clicked == nullptr)
        return;

    auto* peer = editor.getPeer();

    // Past the second or the requests, or once the pointer has left the window (the singer
    // clicking elsewhere, which may rightly take the keyboard), the keyboard is left where it is.
    if (peer == nullptr || juce::Time::getMillisecondCounter() - clickedAtMs > retryForMs || requestsLeft == 0 || ! clicked->isShowing()
        || ! editor.getScreenBounds().contains (juce::Desktop::getMousePosition()))
    {
        clicked = nullptr;
        return;
    }

    if (peer->isFocused())
        return;

    if (auto* display = juce::XWindowSystem::getInstance()->getDisplay())
    {
        const auto window = (::Window) peer->getNativeHandle();
        const juce::XWindowSystemUtilities::ScopedXLock xLock;

        if (const auto time = (::Time) serverTime(); time != CurrentTime)
        {
            --requestsLeft;
            requestFocusFromEmbedder (display, window, time);
            juce::X11Symbols::getInstance()->xSetInputFocus (display, window, RevertToParent, time);
            juce::X11Symbols::getInstance()->xSync (display, False);
        }
    }

    if (peer->isFocused())
        giveTheKeyboardToTheClicked();
}
