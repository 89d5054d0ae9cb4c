/*
 * Waits on a 20 ms timer for the window to be painted, then for the requested delay, and writes a
 * PNG. `paintedMs` separates the two waits: it is zero until a capture passes `isPainted`. Each
 * outcome goes through finish(), which stops the timer and reports once.
 */
#include "PreviewScreenshot.h"

#include "WindowCapture.h"

namespace
{
// Only a window that never paints takes this long.
constexpr double paintCeilingMs = 30000.0;
} // namespace

PreviewScreenshot::PreviewScreenshot (juce::Component& w, std::function<bool (const juce::Image&)> painted,
                                      juce::File f, double after, Done d)
    : window (w),
      isPainted (std::move (painted)),
      file (std::move (f)),
      afterSeconds (after),
      done (std::move (d))
{
    startTimer (20);
}

PreviewScreenshot::~PreviewScreenshot()
{
    stopTimer();
}

juce::Image PreviewScreenshot::capture() const
{
    // A component has a peer only while it is on the desktop; without one the image is invalid and
    // counts as not painted yet.
    auto* peer = window.getPeer();
    return peer != nullptr ? WindowCapture::capture ((unsigned long) peer->getNativeHandle()) : juce::Image();
}

void PreviewScreenshot::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();

    if (paintedMs == 0.0)
    {
        if (const auto image = capture(); image.isValid() && isPainted (image))
            paintedMs = now;
        else if (now - startedMs > paintCeilingMs)
            return finish ("the window was not painted within " + juce::String (paintCeilingMs / 1000.0) + " s");
        else
            return;
    }

    if (now - paintedMs < afterSeconds * 1000.0)
        return;

    // Captured afresh, since the picture that passed the paint test may be `afterSeconds` old.
    const auto image = capture();

    if (! image.isValid())
        return finish ("X gave no picture of the window");

    // FileOutputStream appends to an existing file, so an old picture must go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;

    if (! out.openedOk() || ! png.writeImageToStream (image, out))
        return finish ("could not write " + file.getFullPathName());

    finish ({});
}

void PreviewScreenshot::finish (const juce::String& error)
{
    stopTimer();

    // Emptying `done` before the call ensures that it cannot be called twice.
    if (done)
        std::exchange (done, nullptr) (error);
}
