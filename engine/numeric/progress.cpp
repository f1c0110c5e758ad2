// The progress meter of long calculations.
#include "engine/numeric/progress.h"

#include <limits>

#include "engine/numeric/numeric_errors.h"

namespace kalmor {

namespace {

// The clock is read about this often; the stride grows or shrinks to keep to it.
constexpr std::chrono::microseconds CheckInterval{250};
constexpr std::uint64_t MaxStride = std::uint64_t{1} << 20;

} // namespace

TKaProgressMeter::TKaProgressMeter(const TKaProgressCallback& callback, std::uint64_t total)
    : Callback_(callback), Total_(total),
      NextCheck_(callback ? 1 : std::numeric_limits<std::uint64_t>::max()) {
    if (Callback_) {
        LastCheck_ = std::chrono::steady_clock::now();
        LastCall_ = LastCheck_;
    }
}

void TKaProgressMeter::Check() {
    const auto now = std::chrono::steady_clock::now();
    const auto gap = now - LastCheck_;
    LastCheck_ = now;
    if (gap < CheckInterval / 2 && Stride_ < MaxStride)
        Stride_ *= 2;
    else if (gap > CheckInterval * 2 && Stride_ > 1)
        Stride_ /= 2;
    NextCheck_ = Done_ + Stride_;
    if (now - LastCall_ < CallInterval)
        return;
    LastCall_ = now;
    if (Callback_(Done_, Total_))
        throw EKaCancelled();
}

} // namespace kalmor
