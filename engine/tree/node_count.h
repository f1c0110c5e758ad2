// The live-node count and its limit, process-wide.
#pragma once

namespace kalmor {

inline constexpr int DefaultMaxNodeCount = 10000;

int NodeCount();
int MaxNodeCount();
void SetMaxNodeCount(int limit);

// Counts one node; raises ETooMuchInstances, leaving the count unchanged, when the count
// would exceed the limit.
void CountNewNode();
void UncountNode();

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
