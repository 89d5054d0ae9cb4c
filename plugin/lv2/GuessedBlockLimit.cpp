/*
 * Keeps a fixed table of registered instances and splits their long blocks into runs within each
 * one's limit. add() claims a slot, connect() notes the host's port addresses there while
 * forwarding them, run() offsets those addresses for each piece, and remove() frees the slot. An
 * instance must be added before its ports are connected, or its slot would lack the addresses that
 * run() needs.
 */
#include "GuessedBlockLimit.h"

#include <lv2/atom/atom.h>

#include <algorithm>
#include <atomic>
#include <iterator>

namespace
{
struct Slot
{
    // Null marks a free slot and the address of `claiming` one being filled. The real handle is
    // stored last, with release order, so whoever finds it also sees the limit and the cleared
    // ports.
    std::atomic<LV2_Handle> instance { nullptr };
    std::uint32_t limit = 0;
    void* ports[GuessedBlockLimit::eventOutputPort + 1] {};

    // Where the event output of every piece but the first goes.
    alignas (LV2_Atom_Sequence) unsigned char spareEvents[8192] {};
};

Slot slots[GuessedBlockLimit::capacity];
std::atomic<int> registered { 0 };

// A stand-in handle while a slot is being filled.
int claiming;

Slot* find (LV2_Handle instance)
{
    // With nothing registered, the table need not be searched at all.
    if (registered.load (std::memory_order_acquire) == 0)
        return nullptr;

    for (auto& slot : slots)
        if (slot.instance.load (std::memory_order_acquire) == instance)
            return &slot;

    return nullptr;
}
} // namespace

void GuessedBlockLimit::add (LV2_Handle instance, std::int32_t limit)
{
    if (instance == nullptr || limit < 1)
        return;

    for (auto& slot : slots)
    {
        LV2_Handle empty = nullptr;

        // Claiming is one atomic step, so two threads adding instances cannot take the same slot.
        if (slot.instance.compare_exchange_strong (empty, &claiming, std::memory_order_acquire))
        {
            slot.limit = (std::uint32_t) limit;
            std::fill (std::begin (slot.ports), std::end (slot.ports), nullptr);
            slot.instance.store (instance, std::memory_order_release);
            registered.fetch_add (1, std::memory_order_release);
            return;
        }
    }
}

void GuessedBlockLimit::remove (LV2_Handle instance)
{
    if (auto* slot = find (instance))
    {
        slot->instance.store (nullptr, std::memory_order_release);
        registered.fetch_sub (1, std::memory_order_release);
    }
}

void GuessedBlockLimit::connect (const LV2_Descriptor& descriptor, LV2_Handle instance, std::uint32_t port, void* data)
{
    // The bound keeps the index inside `ports`; higher ports are only forwarded.
    if (auto* slot = find (instance); slot != nullptr && port <= eventOutputPort)
        slot->ports[port] = data;

    descriptor.connect_port (instance, port, data);
}

void GuessedBlockLimit::run (const LV2_Descriptor& descriptor, LV2_Handle instance, std::uint32_t numFrames)
{
    auto* slot = find (instance);

    if (slot == nullptr || numFrames <= slot->limit)
    {
        descriptor.run (instance, numFrames);
        return;
    }

    auto* spare = reinterpret_cast<LV2_Atom_Sequence*> (slot->spareEvents);

    for (std::uint32_t done = 0; done < numFrames;)
    {
        // With a limit of 1024, a block of 2500 frames runs as 1024, 1024 and 452, at offsets 0,
        // 1024 and 2048.
        const auto frames = std::min (slot->limit, numFrames - done);

        for (std::uint32_t port = 0; port < numAudioPorts; ++port)
            if (slot->ports[port] != nullptr)
                descriptor.connect_port (instance, port, static_cast<float*> (slot->ports[port]) + done);

        if (done > 0 && slot->ports[eventOutputPort] != nullptr)
        {
            // On entry the size tells the plug-in how much room it has, and the plug-in overwrites
            // it with what it wrote, so it is set again before each piece.
            spare->atom.size = (std::uint32_t) (sizeof (slot->spareEvents) - sizeof (LV2_Atom));
            descriptor.connect_port (instance, eventOutputPort, spare);
        }

        descriptor.run (instance, frames);
        done += frames;
    }

    // LV2 connections last until changed, and the host need not reconnect before its next block.
    // Without this step that block would use the last piece's offsets and the spare event buffer.
    for (const auto port : { 0u, 1u, 2u, 3u, eventOutputPort })
        if (slot->ports[port] != nullptr)
            descriptor.connect_port (instance, port, slot->ports[port]);
}
