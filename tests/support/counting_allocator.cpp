// The replaced global operator new and delete: malloc and free, counted, with one allocation
// failing on request.
#include "tests/support/counting_allocator.h"

#include <cstdlib>
#include <new>

namespace kalmor {

constinit long AllocationsLeft = -1;

namespace {
constinit std::size_t Allocations = 0;

// Counts the allocation; false when it is the one that fails.
bool Allowed() {
    ++Allocations;
    return AllocationsLeft < 0 || AllocationsLeft-- != 0;
}
} // namespace

std::size_t AllocationCount() { return Allocations; }

} // namespace kalmor

void* operator new(std::size_t size) {
    if (!kalmor::Allowed())
        throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (!kalmor::Allowed())
        return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
