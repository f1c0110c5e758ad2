// The live-node count and its limit, process-wide.
#pragma once

namespace kalmor {

inline constexpr int DefaultMaxNodeCount = 10000;

int NodeCount();
int MaxNodeCount();
void SetMaxNodeCount(int limit);

namespace detail {
struct NodeCounter {
    int Count = 0;
    int Max = DefaultMaxNodeCount;
};
// The process-wide count and limit.
inline NodeCounter& NodeCounterState() {
    static constinit NodeCounter counter;
    return counter;
}
[[noreturn]] void ThrowTooManyNodes();
} // namespace detail

// Counts one node; raises ETooMuchInstances, leaving the count unchanged, when the count
// would exceed the limit.
inline void CountNewNode() {
    detail::NodeCounter& s = detail::NodeCounterState();
    if (s.Count + 1 > s.Max) [[unlikely]]
        detail::ThrowTooManyNodes();
    ++s.Count;
}
inline void UncountNode() { --detail::NodeCounterState().Count; }

// Sets the limit for a scope and restores the previous one (tests).
class MaxNodeCountGuard {
  public:
    explicit MaxNodeCountGuard(int limit) : Saved_(MaxNodeCount()) { SetMaxNodeCount(limit); }
    ~MaxNodeCountGuard() { SetMaxNodeCount(Saved_); }
    MaxNodeCountGuard(const MaxNodeCountGuard&) = delete;
    MaxNodeCountGuard& operator=(const MaxNodeCountGuard&) = delete;

  private:
    int Saved_;
};

} // namespace kalmor
