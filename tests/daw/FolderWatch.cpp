/*
 * Turns an inotify descriptor into a wait with a deadline. The constructor starts the watch, so
 * the kernel queues changes from then on, and waitForChange polls that queue and empties it.
 */
#include "FolderWatch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace tamberlin::test
{
FolderWatch::FolderWatch (const juce::File& folder)
    : events (inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
{
    if (events >= 0 && inotify_add_watch (events, folder.getFullPathName().toRawUTF8(), IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO) < 0)
    {
        close (events);
        events = -1;
    }
}

FolderWatch::~FolderWatch()
{
    if (events >= 0)
        close (events);
}

bool FolderWatch::waitForChange (juce::uint32 wakeAt)
{
    const auto now = juce::Time::getMillisecondCounter();

    if (events < 0 || now >= wakeAt)
        return false;

    pollfd waiting { events, POLLIN, 0 };

    if (poll (&waiting, 1, (int) (wakeAt - now)) <= 0)
        return false;

    // The events themselves do not matter, only that there were some: the caller looks again.
    alignas (inotify_event) char buffer[4096];

    // Reads until the non-blocking descriptor has nothing left; events left behind would end the
    // next wait at once.
    while (read (events, buffer, sizeof (buffer)) > 0)
    {
    }

    return true;
}
} // namespace tamberlin::test
