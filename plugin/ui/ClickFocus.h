#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Gives the keyboard to the text box a singer clicks, also in hosts whose window takes the
    keyboard after the click.

    JUCE asks X for the keyboard when a text box is clicked, stamped with the time of the click.
    A window manager, or a host (MusE), that gives the keyboard to the host's own window in answer
    to the same click does so later, and wins: the keys then go to the host's window and are
    lost. For a second after a click in a text box, while the box has not got the keyboard, the
    plug-in's window asks for it again without the click's time stamp and the box takes it. Only
    after a click in the plug-in's window, so that it never takes the keyboard from elsewhere.
*/
class ClickFocus : public juce::MouseListener
{
public:
    /** Listens to every click in `editor`; the editor calls tick() from its timer. */
    explicit ClickFocus (juce::Component& editor);
    ~ClickFocus() override;

    void mouseDown (const juce::MouseEvent& event) override;

    /** Called from the window's timer. */
    void tick();

private:
    juce::Component& editor;
    juce::Component::SafePointer<juce::TextEditor> clicked;
    juce::uint32 clickedAtMs = 0;
};
