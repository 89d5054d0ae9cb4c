#include "WindowTicker.h"

WindowTicker::WindowTicker (juce::Component& c, std::function<void()> callback)
    : juce::ComponentMovementWatcher (&c),
      component (c),
      onTick (std::move (callback))
{
}

WindowTicker::~WindowTicker()
{
    stop();
}

void WindowTicker::start()
{
    if (! running)
        juce::Desktop::getInstance().addFocusChangeListener (this);

    running = true;
    nextTickMs = juce::Time::getMillisecondCounterHiRes() + periodMs;
    stopTimer();
    follow();
}

void WindowTicker::stop()
{
    if (running)
        juce::Desktop::getInstance().removeFocusChangeListener (this);

    running = false;
    stopTimer();
    leavePeer();
}

bool WindowTicker::ticksWithWindow() const noexcept
{
    return listenedPeer != nullptr && juce::ComponentPeer::isValidPeer (listenedPeer) && listenedPeer->getUniqueID() == listenedPeerId;
}

void WindowTicker::follow()
{
    auto* peer = running ? component.getPeer() : nullptr;

    if (peer == nullptr || ! ticksWithWindow() || peer != listenedPeer)
    {
        leavePeer();

        if (peer != nullptr)
        {
            peer->addVBlankListener (this);
            listenedPeer = peer;
            listenedPeerId = peer->getUniqueID();
        }
    }

    if (running && peer == nullptr)
    {
        if (! isTimerRunning())
            startTimer (periodMs);
    }
    else
    {
        stopTimer();
    }
}

void WindowTicker::leavePeer()
{
    // A window that went away took its listeners with it.
    if (ticksWithWindow())
        listenedPeer->removeVBlankListener (this);

    listenedPeer = nullptr;
    listenedPeerId = 0;
}

void WindowTicker::onVBlank()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();

    if (now < nextTickMs)
        return;

    // The next is due a period after this one was: ticks average the period whatever the
    // blanks' rate, and a late one does not bring the next at once.
    nextTickMs = juce::jmax (nextTickMs + periodMs, now + periodMs / 2.0);
    tick();
}

void WindowTicker::timerCallback()
{
    nextTickMs = juce::Time::getMillisecondCounterHiRes() + periodMs;
    tick();
}

void WindowTicker::tick()
{
    if (running && onTick != nullptr)
        onTick();
}
