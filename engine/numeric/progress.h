// Progress of long calculations: the callback that watches them and the meter that calls it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/platform/engine_messages.h"

namespace kalmor {

// Called by long calculations with the work done and the total; true asks to stop.
using TKaProgressCallback = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Counts the units of work of one calculation and calls the callback about every
// CallInterval of work. The clock is read only every Stride units; the stride adapts so that
// the clock is read a few times per interval, whatever one unit costs. A stop request raises
// EKaCancelled (numeric_errors.h).
class TKaProgressMeter {
  public:
    static constexpr std::chrono::microseconds CallInterval{2000};

    // callback may be empty: then Step only counts.
    TKaProgressMeter(const TKaProgressCallback& callback, std::uint64_t total);

    void Step() { Steps(1); }
    // count units at once.
    void Steps(std::uint64_t count) {
        Done_ += count;
        if (Done_ >= NextCheck_) [[unlikely]]
            Check();
    }
    std::uint64_t Done() const { return Done_; }
    std::uint64_t Total() const { return Total_; }
    // When the work turns out other than first thought.
    void SetTotal(std::uint64_t total) { Total_ = total; }

  private:
    void Check();

    const TKaProgressCallback& Callback_;
    std::uint64_t Total_;
    std::uint64_t Done_ = 0;
    std::uint64_t Stride_ = 1;
    std::uint64_t NextCheck_;
    std::chrono::steady_clock::time_point LastCheck_;
    std::chrono::steady_clock::time_point LastCall_;
};

} // namespace kalmor
