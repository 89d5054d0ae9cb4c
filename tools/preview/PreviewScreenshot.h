#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Takes one picture of the preview window once it has been painted, the plug-in's editor
    included, and a given time after that.

    The plug-in draws its editor in a window of its own, at its own pace: a picture taken at a
    fixed time after start may show it unpainted on a busy machine. So the window is looked at
    until `isPainted` accepts what it shows.
*/
class PreviewScreenshot : private juce::Timer
{
public:
    /** Called once: with an empty string when the picture was written, else with the reason. */
    using Done = std::function<void (const juce::String& error)>;

    PreviewScreenshot (juce::Component& window, std::function<bool (const juce::Image&)> isPainted,
                       juce::File file, double afterSeconds, Done done);
    ~PreviewScreenshot() override;

private:
    void timerCallback() override;
    juce::Image capture() const;
    void finish (const juce::String& error);

    juce::Component& window;
    std::function<bool (const juce::Image&)> isPainted;
    juce::File file;
    double afterSeconds;
    Done done;

    const double startedMs = juce::Time::getMillisecondCounterHiRes();
    double paintedMs = 0.0;
};
