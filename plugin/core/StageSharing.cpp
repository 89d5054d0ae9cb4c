#include "StageSharing.h"

#include "NetworkAddresses.h"
#include "ShareToken.h"

#include <algorithm>

StageSharing& StageSharing::get()
{
    // Made when first used and ended with the module, so that unloading it stops the server.
    static StageSharing sharing;
    return sharing;
}

StageSharing::~StageSharing()
{
    const std::lock_guard life (lifeLock);

    {
        const std::lock_guard guard (sharedLock);
        shared.clear();
    }

    stopLocked();
    finishRetiring();
}

StageSharing::Address StageSharing::share (const std::shared_ptr<ProcessorLink>& link)
{
    const std::lock_guard life (lifeLock);

    if (server == nullptr)
        startLocked();

    if (server == nullptr)
        return addressLocked();

    const std::lock_guard guard (sharedLock);

    if (std::none_of (shared.begin(), shared.end(), [&link] (const Shared& s) { return s.link == link; }))
    {
        Shared added { std::to_string (nextId++), link, std::make_shared<StageFeed> (link) };
        server->share (added.id, { [feed = added.feed] { return feed->title(); }, [feed = added.feed] { return feed->song(); },
                                   [feed = added.feed] { return feed->transport(); } });
        shared.push_back (std::move (added));
    }

    return addressLocked();
}

void StageSharing::stop (const ProcessorLink& link)
{
    const std::lock_guard life (lifeLock);
    bool none = false;

    {
        const std::lock_guard guard (sharedLock);
        const auto found = std::find_if (shared.begin(), shared.end(), [&link] (const Shared& s) { return s.link.get() == &link; });

        if (found == shared.end())
            return;

        if (server != nullptr)
            server->unshare (found->id);

        shared.erase (found);
        none = shared.empty();
    }

    if (none)
        stopLocked();
}

bool StageSharing::isSharing (const ProcessorLink& link) const
{
    const std::lock_guard guard (sharedLock);
    return std::any_of (shared.begin(), shared.end(), [&link] (const Shared& s) { return s.link.get() == &link; });
}

StageSharing::Address StageSharing::address() const
{
    const std::lock_guard life (lifeLock);
    return addressLocked();
}

StageSharing::Address StageSharing::chooseHost (const std::string& host)
{
    const std::lock_guard life (lifeLock);
    kept.host = host;
    kept.save();
    return addressLocked();
}

StageSharing::Address StageSharing::renewToken()
{
    const std::lock_guard life (lifeLock);

    if (auto token = ShareToken::make(); ! token.empty())
    {
        kept.token = std::move (token);
        kept.save();

        if (server != nullptr)
            server->setToken (kept.token);
    }

    return addressLocked();
}

void StageSharing::startLocked()
{
    // The server stopped last may still hold the port the bookmark names.
    finishRetiring();
    failure.clear();
    kept = ShareAddress::load().value_or (ShareAddress {});

    if (kept.token.empty())
        kept.token = ShareToken::make();

    if (kept.token.empty())
    {
        failure = "the system gave no random numbers for the address";
        return;
    }

    auto started = std::make_unique<StageServer>();
    started->setToken (kept.token);
    wantedPort = kept.port;

    if (started->start (wantedPort) == 0)
    {
        failure = started->failure();
        return;
    }

    // The port kept is the one asked for: the next free one serves only while it is taken.
    kept.save();
    server = std::move (started);

    const std::lock_guard guard (sharedLock);
    polling = true;
    poller = std::thread ([this] { poll(); });
}

void StageSharing::stopLocked()
{
    {
        const std::lock_guard guard (sharedLock);
        polling = false;
    }

    wake.notify_all();

    if (poller.joinable())
        poller.join();

    // civetweb ends a worker reading an idle connection only at its next look at the clock, a
    // second or two later: the server stops listening on a thread of its own, so that neither the
    // singer's "Stop Sharing" nor a host freeing the instance waits for that. civetweb itself is
    // unloaded by whoever waits for that thread next: the thread must not, as the module's
    // unloading may be what waits for it, holding the loader's lock.
    if (server != nullptr)
    {
        finishRetiring();
        retired = std::move (server);
        retiring = std::thread ([stopping = retired.get()] { stopping->stopListening(); });
    }
}

void StageSharing::finishRetiring()
{
    if (retiring.joinable())
        retiring.join();

    retired.reset();
}

StageSharing::Address StageSharing::addressLocked() const
{
    Address address;
    address.failure = failure;
    address.hosts = NetworkAddresses::list();

    if (address.hosts.empty())
        address.hosts.push_back ("127.0.0.1");

    const auto chosen = std::find (address.hosts.begin(), address.hosts.end(), kept.host);
    address.host = chosen != address.hosts.end() ? *chosen : address.hosts.front();

    if (server != nullptr)
    {
        address.port = server->port();
        address.wantedPort = wantedPort;
        address.url = "http://" + address.host + ":" + std::to_string (address.port) + "/" + kept.token + "/";
    }

    return address;
}

void StageSharing::poll()
{
    std::unique_lock guard (sharedLock);

    while (polling)
    {
        const auto polled = shared;
        guard.unlock();

        for (const auto& s : polled)
            if (s.feed->hasNews())
                server->change (s.id);

        guard.lock();
        wake.wait_for (guard, std::chrono::milliseconds (pollMs), [this] { return ! polling; });
    }
}
