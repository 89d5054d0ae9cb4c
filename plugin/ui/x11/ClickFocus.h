#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Gives the keyboard to the text box a singer clicks, under a window manager and in hosts
    whose window takes the keyboard after the click.

    JUCE 7.0.5's ComponentPeer gives the keyboard, when its window next gains X's focus (a
    FocusIn, or XEmbed's XEMBED_FOCUS_IN), to the component it noted when the window last lost
    it, and notes one only then (ComponentPeer::handleFocusLoss). A window manager gives the
    host's window the keyboard in answer to a click before the click reaches the plug-in: the
    plug-in's window loses the keyboard, the click gives it to the field clicked, and the gain
    that follows gives it back to the field before, without telling the one clicked, which
    keeps its outline while the typing goes to the other. So after each click in the window the
    component that has the keyboard is noted as the one to give it back to (through JUCE's own
    handleFocusLoss, at once followed by the keyboard given back).

    JUCE 7.0.5 asks X for the keyboard when a text box is clicked (XSetInputFocus, with the
    time stamp of a _NET_WM_USER_TIME property it never sets, so in effect CurrentTime), and
    does not ask the window it is embedded in. A window manager, or a host (MusE), that gives
    the keyboard to the host's own window in answer to the same click does so later, and wins:
    the keys then go to the host's window and are lost; a host made with JUCE keeps the keyboard
    in a window of its own unless the part that embeds the plug-in has its focus.

    For a second after a click in a text box, while the plug-in's window has not got the
    keyboard, it asks the window it is embedded in for it, as an XEmbed client does, and asks X
    for it, a few times at most. Each request carries a time stamp the X server gave (the time of
    a property change on a window of its own, as the X conventions advise), never CurrentTime:
    a later choice the window manager makes with a later stamp wins. Only after a click in the
    plug-in's window, and while the pointer is over it, so that it never takes the keyboard from
    elsewhere; never in a host that gave it the keyboard. An editable label's text box (the size
    box's), which JUCE closes when the window loses the keyboard, opens again.
*/
class ClickFocus : public juce::MouseListener
{
public:
    /** Listens to every click in `editor`; the editor calls tick() from its timer. */
    explicit ClickFocus (juce::Component& editor);
    ~ClickFocus() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    /** Called from the window's timer. */
    void tick();

    /** How many times it asks after one click, at most. */
    static constexpr int maximumRequests = 3;

private:
    unsigned long serverTime();
    void noteTheKeyboardsPlace();
    void giveTheKeyboardToTheClicked();

    juce::Component& editor;

    /** The text box clicked, or the editable label that opens one. */
    juce::Component::SafePointer<juce::Component> clicked;
    juce::uint32 clickedAtMs = 0;
    int requestsLeft = 0;

    /** An unmapped window of its own whose property changes give the server's time. */
    unsigned long clockWindow = 0;
};
