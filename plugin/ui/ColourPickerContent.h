#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

/**
    The colour pop-up of the "Choose..." buttons: a colour selector in a call-out box beside its
    button, reporting every colour the user picks while it is open.
*/
class ColourPickerContent : public juce::Component,
                            private juce::ChangeListener
{
public:
    ColourPickerContent (juce::Colour initialColour, std::function<void (juce::Colour)> onColourChanged);
    ~ColourPickerContent() override;

    void resized() override;

    /** Opens a picker beside `anchor`; the box deletes itself when it is dismissed. */
    static juce::CallOutBox& show (juce::Colour initialColour, juce::Component& anchor, std::function<void (juce::Colour)> onColourChanged);

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    juce::ColourSelector selector { juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders
                                    | juce::ColourSelector::showColourspace };
    std::function<void (juce::Colour)> onColourChanged;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourPickerContent)
};
