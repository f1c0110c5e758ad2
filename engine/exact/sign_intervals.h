// The intervals on which a derivative keeps its sign, between its zeros and the function's
// poles and gaps: monotonicity from f', curvature from f''. Written in the German interval
// notation (]−∞; −1], [−1; 1]).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/extended.h"

namespace kalmor {

// A place where the sign may change.
struct SignBreak {
    enum Kind : std::uint8_t {
        Zero, // the derivative is 0 there and the function is defined and continuous
        Gap,  // a pole, a jump or a place where the function is undefined
    };
    Extended X = 0.0L;
    Kind What = Zero;
    std::string Text; // the place as the report writes it (exact where known)
};

// An end of the interval searched: finite (included or not) or infinite.
struct SignEdge {
    bool Infinite = true;
    Extended X = 0.0L;
    bool Included = false; // the function is defined there
    std::string Text;
};

struct SignInterval {
    std::string From, To; // the bounds' texts ("−∞", "+∞" at infinity)
    bool FromClosed = false, ToClosed = false;
    Extended FromX = 0.0L, ToX = 0.0L; // -∞ and +∞ as the searched edges' values
    int Sign = 0;                      // of the derivative inside
};

// The intervals between left and right (breaks ascending, strictly inside) on which sign
// (the derivative's sign at a point, 0 where unknown) keeps one value. Neighbours of one sign
// across a zero are one interval (x³ rises through 0); across a gap they stay apart (1/x
// falls on each side). Zeros bound their intervals closed, gaps and infinity open.
std::vector<SignInterval> SignIntervals(const SignEdge& left, const std::vector<SignBreak>& breaks,
                                        const SignEdge& right,
                                        const std::function<int(Extended)>& sign);

// "]−∞; −1]", "[−1; 1]".
std::string IntervalText(const SignInterval& interval);

} // namespace kalmor
