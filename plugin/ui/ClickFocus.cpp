// The X11 declarations JUCE's own window code uses, through the copy of libX11 JUCE loads.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ClickFocus.h"

namespace
{
constexpr juce::uint32 retryForMs = 1000;

// The XEmbed protocol's request of an embedded window for the keyboard.
constexpr long xembedRequestFocus = 3;

/** Asks the window this one is embedded in to pass it the keyboard, as an XEmbed client does:
    a host made with JUCE, which keeps the keyboard in a window of its own unless its part that
    embeds the plug-in has the focus, then passes it on. Other hosts ignore the request. */
void requestFocusFromEmbedder (::Display* display, ::Window window)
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
    event.xclient.data.l[0] = CurrentTime;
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
}

void ClickFocus::mouseDown (const juce::MouseEvent& event)
{
    for (auto* c = event.eventComponent; c != nullptr && c != &editor; c = c->getParentComponent())
    {
        if (auto* textBox = dynamic_cast<juce::TextEditor*> (c))
        {
            clicked = textBox;
            clickedAtMs = juce::Time::getMillisecondCounter();
            return;
        }
    }

    clicked = nullptr;
}

void ClickFocus::tick()
{
    if (clicked == nullptr)
        return;

    auto* peer = editor.getPeer();

    // Past the second, or once the pointer has left the window (the singer clicking elsewhere,
    // which may rightly take the keyboard), the keyboard is left where it is.
    if (peer == nullptr || juce::Time::getMillisecondCounter() - clickedAtMs > retryForMs || ! clicked->isShowing()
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
        requestFocusFromEmbedder (display, window);
        juce::X11Symbols::getInstance()->xSetInputFocus (display, window, RevertToParent, CurrentTime);
        juce::X11Symbols::getInstance()->xSync (display, False);
    }

    if (peer->isFocused())
        clicked->grabKeyboardFocus();
}
