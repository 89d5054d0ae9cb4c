#include "ModeSwitch.h"

namespace
{
// Six ticks of 33 ms: the count runs 33, 66, ... 198, and switches past this.
constexpr int switchAfterMs = 174;
} // namespace

bool ModeSwitch::tick (bool wantDisplay) noexcept
{
    if (wantDisplay == displayModeActive)
    {
        pendingModeMs = 0;
        return false;
    }

    if (wantDisplay != pendingDisplayMode)
    {
        pendingDisplayMode = wantDisplay;
        pendingModeMs = tickMs;
        return false;
    }

    pendingModeMs += tickMs;

    if (pendingModeMs <= switchAfterMs)
        return false;

    displayModeActive = wantDisplay;
    pendingModeMs = 0;
    return true;
}
