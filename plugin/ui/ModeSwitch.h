#pragma once

/**
    Decides when the window follows a changed wish for the display or the edit panel: once the
    wish has held for six consecutive ticks of the window's 33 ms timer, so a transport that
    flickers for a moment does not make the window flicker.

    It counts ticks, in nominal milliseconds, not measured time: a late timer does not shorten
    the wait in ticks.
*/
class ModeSwitch
{
public:
    static constexpr int tickMs = 33;

    /** One tick: `wantDisplay` is true while the host plays and the edit mode is not held.
        True when the window is to switch now, to what isDisplayModeActive() then says. */
    bool tick (bool wantDisplay) noexcept;

    /** True while the display is shown. */
    bool isDisplayModeActive() const noexcept { return displayModeActive; }

private:
    bool displayModeActive = false;

    /** The last wish that differed from the mode shown, and how long it has held. */
    bool pendingDisplayMode = false;
    int pendingModeMs = 0;
};
