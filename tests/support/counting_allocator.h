// The program's global operator new replaced by one that counts every allocation and can make
// one of them fail. A program that uses it links tests/support/counting_allocator.cpp.
#pragma once

#include <cstddef>

namespace kalmor {

// Allocations made so far.
std::size_t AllocationCount();

// Allocations still allowed before one fails (std::bad_alloc, or null from the nothrow form);
// negative: none fails.
extern long AllocationsLeft;

} // namespace kalmor
