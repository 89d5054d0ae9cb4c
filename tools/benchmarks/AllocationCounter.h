#pragma once

#include <cstddef>

/** Counts the calls of the global operator new made by this program. */
struct AllocationCounter
{
    static std::size_t count() noexcept;
};
