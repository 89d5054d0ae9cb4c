/*
 * Replaces the program's plain global operator new and delete with malloc and free, counting calls
 * of new in a process-wide total and a per-thread one, which benchmarks read before and after
 * their loops.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<std::size_t> allocations { 0 };
thread_local std::size_t allocationsOnThisThread = 0;
} // namespace

std::size_t AllocationCounter::count() noexcept
{
    return allocations.load (std::memory_order_relaxed);
}

std::size_t AllocationCounter::countOnThisThread() noexcept
{
    return allocationsOnThisThread;
}

benchmark::Counter AllocationCounter::perIteration (std::size_t before)
{
    return benchmark::Counter ((double) (count() - before), benchmark::Counter::kAvgIterations);
}

void* operator new (std::size_t size)
{
    allocations.fetch_add (1, std::memory_order_relaxed);
    ++allocationsOnThisThread;

    // malloc (0) may return null, which would pass for exhaustion here, so an empty request takes
    // one byte.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void operator delete (void* p) noexcept
{
    std::free (p);
}

void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
