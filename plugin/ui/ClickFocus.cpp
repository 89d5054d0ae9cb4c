// The X11 declarations JUCE's own window code uses, through the copy of libX11 JUCE loads.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ClickFocus.h"

namespace
{
constexpr juce::uint32 retryForMs = 1000;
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
        const juce::XWindowSystemUtilities::ScopedXLock xLock;
        juce::X11Symbols::getInstance()->xSetInputFocus (display, (::Window) peer->getNativeHandle(), RevertToParent, CurrentTime);
        juce::X11Symbols::getInstance()->xSync (display, False);
    }

    if (peer->isFocused())
        clicked->grabKeyboardFocus();
}
