#pragma once

namespace tamberlin::test
{
/** Where the outermost window holding a window (a window manager's frame, where one runs) is
    stacked among the screen's top-level windows, counted from the bottom; -1 when it is gone. */
int stackingOf (unsigned long windowId);
} // namespace tamberlin::test
