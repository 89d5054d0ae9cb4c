#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

/** Counts the calls of the global operator new made by this program. */
struct AllocationCounter
{
    static std::size_t count() noexcept;

    /** The same, made by the calling thread: what an audio thread allocates while others run. */
    static std::size_t countOnThisThread() noexcept;

    /** The allocations made since the count was `before`, averaged over a benchmark's iterations. */
    static benchmark::Counter perIteration (std::size_t before);
};
