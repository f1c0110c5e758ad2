// The range of values of a function from what bounds it: the values at its extrema and at
// the ends of its pieces (reached), and its limits at poles, gaps and infinity (approached).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/extended.h"

namespace kalmor {

// A value the function takes or approaches on one continuous piece of its domain.
struct RangeValue {
    enum Kind : std::uint8_t { Finite, PlusInfinity, MinusInfinity } What = Finite;
    Extended Y = 0.0L;
    bool Reached = true; // taken (at an extremum or an included end), or only approached
    std::string Text;    // as the report writes it (exact where known)
    bool Exact = true;   // Text is the value exactly, not its decimal rounding
};

// The candidates of one piece: every local extremum and both ends.
using RangePiece = std::vector<RangeValue>;

struct RangeBound {
    bool Infinite = false;
    Extended Y = 0.0L;
    bool Closed = false;
    std::string Text;
    bool Exact = true;
};

struct RangeInterval {
    RangeBound Lower, Upper;
};

// The union of the pieces' images [inf; sup], each bound closed where it is reached; touching
// intervals are joined.
std::vector<RangeInterval> ValueRange(const std::vector<RangePiece>& pieces);

// The range without the value y (text as the report writes it): the interval holding it
// is split there or loses that closed end.
void ExcludeValue(std::vector<RangeInterval>& range, Extended y, const std::string& text);

// "ℝ", "[−1; +∞[", "]0; 1[ ∪ ]1; +∞[".
std::string RangeText(const std::vector<RangeInterval>& range);

} // namespace kalmor
