// Exceptions and messages of the numerical methods.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/numeric/progress.h"
#include "engine/platform/engine_messages.h"
#include "engine/platform/exception.h"
#include "engine/platform/extended.h"

namespace kalmor {

// The highest order of the numerical derivative: order n costs 2^n evaluations, and that
// count must fit the 64-bit work counter.
inline constexpr std::int32_t MaxDiffNumLevel = 63;
// The most subintervals of one integral: three evaluations each must fit the work counter.
inline constexpr std::int64_t MaxIntgNumCount = std::int64_t{1} << 62;

class EKaNoRunningVarIndex : public Exception {
  public:
    EKaNoRunningVarIndex() : Exception(MsgNoRunningVarIndex) {}
};

class EKaDiffNull : public Exception {
  public:
    EKaDiffNull() : Exception(MsgDiffNull) {}
};

class EKaNoResult : public Exception {
  public:
    EKaNoResult() : Exception(MsgNoResult) {}
};

class EKaIllegalDiffNumLevel : public Exception {
  public:
    using Exception::Exception;
    // "Es gibt keine " + level + ". Ableitung!"
    static EKaIllegalDiffNumLevel NoSuchLevel(std::int32_t level);
    // An order whose evaluation count the work counter cannot hold.
    static EKaIllegalDiffNumLevel LevelTooHigh(std::int32_t level);
    // Raises the one of the two that applies to level; nothing for an order that exists.
    static void Check(std::int32_t level);
};

class EKaIllegalIntIntervall : public Exception {
  public:
    using Exception::Exception;
    // A width of 0 or less.
    static EKaIllegalIntIntervall IllegalWidth();
    // "Illegale Intervallangaben: " with the bounds and the width.
    static EKaIllegalIntIntervall IllegalBounds(Extended lower, Extended upper, Extended width);
    // More subintervals than MaxIntgNumCount.
    static EKaIllegalIntIntervall TooManyIntervals();
};

// A stop asked for through the progress callback.
class EKaCancelled : public Exception {
  public:
    EKaCancelled() : Exception(MsgCancelled) {}
};

} // namespace kalmor
