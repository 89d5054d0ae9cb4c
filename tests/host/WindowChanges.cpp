#include "WindowChanges.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <thread>

struct WindowChanges::Connection
{
    Display* display = nullptr;
    Damage damage = 0;
    XserverRegion drawn = 0;
};

WindowChanges::WindowChanges (unsigned long windowId)
    : connection (std::make_unique<Connection>())
{
    // A connection of its own, whose events nobody else reads.
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    int eventBase = 0, errorBase = 0;

    if (! XDamageQueryExtension (display, &eventBase, &errorBase) || ! XFixesQueryExtension (display, &eventBase, &errorBase))
    {
        XCloseDisplay (display);
        return;
    }

    // A window that is already gone must not end the test program through Xlib's default
    // handler: the caller then looks again at intervals, and finds it gone.
    static bool refused;
    refused = false;
    const auto previousHandler = XSetErrorHandler ([] (Display*, XErrorEvent*) {
        refused = true;
        return 0;
    });
    const auto damage = XDamageCreate (display, (::Window) windowId, XDamageReportNonEmpty);
    XSync (display, False);
    XSetErrorHandler (previousHandler);

    if (refused)
    {
        XCloseDisplay (display);
        return;
    }

    connection->display = display;
    connection->damage = damage;
    connection->drawn = XFixesCreateRegion (display, nullptr, 0);
    XSync (display, False);
}

WindowChanges::~WindowChanges()
{
    if (connection->display == nullptr)
        return;

    XFixesDestroyRegion (connection->display, connection->drawn);
    XDamageDestroy (connection->display, connection->damage);
    XCloseDisplay (connection->display);
}

bool WindowChanges::isWatching() const { return connection->display != nullptr; }

void WindowChanges::reset()
{
    if (! isWatching())
        return;

    XDamageSubtract (connection->display, connection->damage, None, None);
    XSync (connection->display, False);
}

bool WindowChanges::waitForChange (int timeoutMs)
{
    // Without the extensions the caller looks again after a tenth of a second at most.
    if (! isWatching())
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (std::clamp (timeoutMs, 0, 100)));
        return true;
    }

    auto* display = connection->display;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    for (;;)
    {
        // The server reports only a change from nothing drawn to something drawn, and a report
        // may be old by the time it is read: so the drawn area itself is what tells, and taking
        // it leaves it empty, which makes the next drawing report again.
        XDamageSubtract (display, connection->damage, None, connection->drawn);
        int rectangles = 0;

        if (auto* area = XFixesFetchRegion (display, connection->drawn, &rectangles))
            XFree (area);

        if (rectangles > 0)
            return true;

        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now()).count();

        if (left <= 0)
            return false;

        if (XPending (display) == 0)
        {
            pollfd descriptor { ConnectionNumber (display), POLLIN, 0 };
            poll (&descriptor, 1, (int) left);
        }

        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
        }
    }
}
