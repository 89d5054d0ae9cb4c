#include "HostedWindow.h"

#include "DesktopWindows.h"
#include "MessageLoop.h"
#include "WindowCapture.h"

#include <X11/Xlib.h>

namespace
{
using tamberlin::test::DesktopWindows;

/** The window X sends the keyboard to. */
::Window keyboardWindow()
{
    ::Window focus = 0;
    int revert = 0;

    if (auto* display = DesktopWindows::connection())
        XGetInputFocus (display, &focus, &revert);

    return focus;
}

/** Whether `w` is this window or one inside it. */
bool isWithin (::Window w, unsigned long windowId)
{
    auto* display = DesktopWindows::connection();

    while (display != nullptr && w != 0 && w != PointerRoot)
    {
        if (w == (::Window) windowId)
            return true;

        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, w, &root, &parent, &children, &count) == 0)
            return false;

        if (children != nullptr)
            XFree (children);

        w = parent == root ? 0 : parent;
    }

    return false;
}
/** The innermost window at a point of this window: the one a click there goes to. */
::Window windowAt (unsigned long windowId, juce::Point<int> where)
{
    auto* display = DesktopWindows::connection();
    auto window = (::Window) windowId;

    for (int depth = 0; display != nullptr && depth < 32; ++depth)
    {
        int x = 0, y = 0;
        ::Window child = 0;

        if (! XTranslateCoordinates (display, (::Window) windowId, window, where.x, where.y, &x, &y, &child) || child == 0)
            break;

        window = child;
    }

    return window;
}
} // namespace

namespace tamberlin::test
{
juce::Image waitForPicture (unsigned long windowId, const std::function<bool (const juce::Image&)>& shows, int timeoutMs)
{
    juce::Image last;
    juce::uint32 lookedAt = 0;

    runMessageLoopUntil (
        [&] {
            const auto now = juce::Time::getMillisecondCounter();

            if (lookedAt != 0 && now - lookedAt < 50)
                return false;

            lookedAt = now;
            last = WindowCapture::capture (windowId);
            return last.isValid() && shows (last);
        },
        timeoutMs);

    return last;
}

HostedWindow::HostedWindow (juce::AudioPluginInstance& p, int x, int y)
    : plugin (p),
      editor (plugin.createEditorIfNeeded())
{
    if (editor == nullptr)
        return;

    window = std::make_unique<juce::DocumentWindow> ("Tamberlin", juce::Colours::black, 0);
    window->setUsingNativeTitleBar (true);
    window->setContentNonOwned (editor.get(), true);
    window->setTopLeftPosition (x, y);
    window->setVisible (true);
}

HostedWindow::~HostedWindow()
{
    window.reset();

    if (editor != nullptr)
        plugin.editorBeingDeleted (editor.get());

    editor.reset();
}

void HostedWindow::setSize (int width, int height)
{
    if (editor != nullptr)
        editor->setSize (width, height);
}

unsigned long HostedWindow::getWindowId() const
{
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    return peer != nullptr ? (unsigned long) peer->getNativeHandle() : 0;
}

juce::Image HostedWindow::waitUntil (const std::function<bool (const juce::Image&)>& shows, int timeoutMs) const
{
    return waitForPicture (getWindowId(), shows, timeoutMs);
}

bool HostedWindow::clickAndType (juce::Point<int> where, const juce::String& text, AfterTheClick afterTheClick) const
{
    return clickThen (where, afterTheClick, { "xdotool", "type", "--delay", "20", text });
}

bool HostedWindow::clickAndPress (juce::Point<int> where, const juce::String& keys) const
{
    return clickThen (where, AfterTheClick::pluginDecides, { "xdotool", "key", keys });
}

bool HostedWindow::clickThen (juce::Point<int> where, AfterTheClick afterTheClick, const juce::StringArray& xdotoolCommand) const
{
    const auto id = getWindowId();
    const auto clicked = windowAt (id, where);

    // X gives a key to the window that has the keyboard when the key is pressed, so the typing
    // waits until the window clicked, the plug-in's own, has taken it: the host's windows around
    // it may take it first. JUCE's VST3 hosting was seen to lose a click now and then, one test
    // after another on the same spot in the sanitizer build (the plug-in's window saw the pointer
    // arrive but no button); a user would click again, and so does the test, three times at most.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (! DesktopWindows::click (id, where, 1))
            return false;

        if (afterTheClick == AfterTheClick::hostTakesTheKeyboard && ! DesktopWindows::runTool ({ "xdotool", "windowfocus", juce::String (id) }))
            return false;

        if (runMessageLoopUntil ([clicked] { return isWithin (keyboardWindow(), clicked); }, 5000))
            return DesktopWindows::runTool (xdotoolCommand).has_value();
    }

    return false;
}
} // namespace tamberlin::test
