#pragma once

#include "ProcessorLink.h"
#include "ShareAddress.h"
#include "StageFeed.h"
#include "StageServer.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/**
    The stages this module shares with phones and tablets: one server for every instance, one
    address for this user, under which the page offers each stage shared by its song's title.

    The server and a thread that tells pages at once of a start, a stop, a jump or a changed song
    run only while at least one instance shares: when the last stops (the singer says so, or the
    instance is freed), nothing is left listening or running, and the module's end stops
    whatever is still shared.
*/
class StageSharing
{
public:
    /** The module's one. */
    static StageSharing& get();

    ~StageSharing();

    /** Where the stages are shared, as the sharing window shows it. */
    struct Address
    {
        /** http://HOST:PORT/TOKEN/ while sharing; empty otherwise. */
        std::string url;

        /** The machine's network addresses; the loopback address when it has none. */
        std::vector<std::string> hosts;
        std::string host;

        /** The port listened on, and the one asked for, which was in use when they differ. */
        int port = 0, wantedPort = 0;

        /** Why sharing could not start; empty when it did. */
        std::string failure;
    };

    /** Shares the stage of a processor, starting the server if none shares yet; where. */
    Address share (const std::shared_ptr<ProcessorLink>& link);

    /** Stops sharing the stage of a processor; the server stops with the last, on a thread of
        its own, so that its socket closes soon after, not at once. Any thread. */
    void stop (const ProcessorLink& link);

    bool isSharing (const ProcessorLink& link) const;

    /** Where the stages are shared now. */
    Address address() const;

    /** Puts the address on another of the machine's network addresses, kept for next time. */
    Address chooseHost (const std::string& host);

    /** Replaces the address's secret part: pages at the old address lose the stage. */
    Address renewToken();

    /** How often the thread looks for news for the pages. */
    static constexpr int pollMs = 10;

private:
    StageSharing() = default;

    struct Shared
    {
        std::string id;
        std::shared_ptr<ProcessorLink> link;
        std::shared_ptr<StageFeed> feed;
    };

    void startLocked();
    void stopLocked();
    void finishRetiring();
    Address addressLocked() const;
    void poll();

    // Held by share, stop and the address's changes, which may start or stop the server and the
    // thread; the thread takes only `sharedLock`.
    mutable std::mutex lifeLock;
    ShareAddress kept;
    int wantedPort = 0;
    std::string failure;
    std::unique_ptr<StageServer> server, retired;
    std::thread retiring;
    int nextId = 1;

    mutable std::mutex sharedLock;
    std::condition_variable wake;
    std::vector<Shared> shared;
    bool polling = false;
    std::thread poller;
};
