#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The preview's top-level window; closing it quits the application. */
class PreviewWindow : public juce::DocumentWindow
{
public:
    explicit PreviewWindow (juce::Component& content);

    void closeButtonPressed() override;
};
