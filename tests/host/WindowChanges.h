#pragma once

#include <memory>

/**
    Tells when X draws anything new into a window or the windows embedded in it, through the
    X Damage extension, so that a test can look at a window again only once it changed instead
    of taking pictures without pause.
*/
class WindowChanges
{
public:
    /** Starts watching the X window with this id. */
    explicit WindowChanges (unsigned long windowId);
    ~WindowChanges();

    /** True when the X server and the window allow watching. */
    bool isWatching() const;

    /** Forgets the changes seen so far: call it before looking at the window. */
    void reset();

    /** Waits until something was drawn since the last reset, or for at most `timeoutMs`; false at
        the timeout. When not watching, waits a tenth of a second at most and returns true, so
        that a caller falls back to looking again at a modest pace. */
    bool waitForChange (int timeoutMs);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
