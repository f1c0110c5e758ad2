// The range of values of a function from its extrema and its limits.
#include "engine/exact/value_range.h"

#include <algorithm>

namespace kalmor {

namespace {

// The bound of one piece: the least (lower) or greatest candidate.
RangeBound Extreme(const RangePiece& piece, bool lower) {
    RangeBound bound;
    // Tells a bound not yet set from a genuine bound at 0.
    bool found = false;
    for (const RangeValue& v : piece) {
        const bool infinite =
            v.What == (lower ? RangeValue::MinusInfinity : RangeValue::PlusInfinity);
        // Infinity on the wanted side beats every finite candidate, so the search ends. The bound
        // is open, since infinity is never taken.
        if (infinite) {
            bound = {true, 0.0L, false, lower ? "−∞" : "+∞"};
            return bound;
        }
        // Infinity on the opposite side says nothing about this bound.
        if (v.What != RangeValue::Finite)
            continue;
        const bool beyond = !found || (lower ? v.Y < bound.Y : v.Y > bound.Y);
        if (beyond) {
            bound = {false, v.Y, v.Reached, v.Text, v.Exact};
            found = true;
        } else if (v.Y == bound.Y && v.Reached) {
            // On a tie the reached value wins, whichever came first: 2 approached at a gap and 2
            // taken at an extremum give a closed bound with the extremum's text.
            bound.Closed = true;
            bound.Text = v.Text;
            bound.Exact = v.Exact;
        }
    }
    return bound;
}

// Whether the interval a reaches to or past the start of b (a starts first).
bool Joins(const RangeInterval& a, const RangeInterval& b) {
    if (a.Upper.Infinite || b.Lower.Infinite)
        return true;
    if (a.Upper.Y > b.Lower.Y)
        return true;
    // Intervals meeting at one value join only if one of them contains it: [0; 1[ and [1; 2]
    // become [0; 2], while [0; 1[ and ]1; 2] keep the hole at 1.
    return a.Upper.Y == b.Lower.Y && (a.Upper.Closed || b.Lower.Closed);
}

// The strict order std::sort needs: −∞ first, then the smaller value, then closed before open at
// the same value. Equal starts compare false both ways.
bool StartsBefore(const RangeInterval& a, const RangeInterval& b) {
    if (a.Lower.Infinite != b.Lower.Infinite)
        return a.Lower.Infinite;
    if (a.Lower.Y != b.Lower.Y)
        return a.Lower.Y < b.Lower.Y;
    return a.Lower.Closed && !b.Lower.Closed;
}

// The greater of two upper bounds.
const RangeBound& Higher(const RangeBound& a, const RangeBound& b) {
    // For upper bounds an infinite one means +∞ and is therefore the greater.
    if (a.Infinite || b.Infinite)
        return a.Infinite ? a : b;
    if (a.Y != b.Y)
        return a.Y > b.Y ? a : b;
    return a.Closed ? a : b;
}

} // namespace

std::vector<RangeInterval> ValueRange(const std::vector<RangePiece>& pieces) {
    std::vector<RangeInterval> intervals;
    for (const RangePiece& piece : pieces) {
        // A piece without candidates would otherwise yield a false interval at the default bound
        // 0.
        if (piece.empty())
            continue;
        intervals.push_back({Extreme(piece, true), Extreme(piece, false)});
    }
    // After sorting, each interval can only touch or overlap the last joined one, so one pass is
    // enough and the lower bound of a joined interval never changes.
    std::sort(intervals.begin(), intervals.end(), StartsBefore);
    std::vector<RangeInterval> joined;
    for (RangeInterval& r : intervals) {
        if (!joined.empty() && Joins(joined.back(), r)) {
            // The next interval may lie wholly inside the last: [0; 5] and [1; 2] must keep 5.
            joined.back().Upper = Higher(joined.back().Upper, r.Upper);
            continue;
        }
        joined.push_back(std::move(r));
    }
    return joined;
}

// Expects sorted, disjoint intervals as ValueRange returns them. At most one then contains y, so
// the work ends at the first interval that holds it or has it as a bound; a y outside them all
// changes nothing.
void ExcludeValue(std::vector<RangeInterval>& range, Extended y, const std::string& text) {
    for (std::size_t i = 0; i < range.size(); ++i) {
        RangeInterval& r = range[i];
        const bool aboveLower = r.Lower.Infinite || r.Lower.Y < y;
        const bool belowUpper = r.Upper.Infinite || y < r.Upper.Y;
        const bool atLower = !r.Lower.Infinite && r.Lower.Y == y;
        const bool atUpper = !r.Upper.Infinite && r.Upper.Y == y;
        // The interval is the single point y, so nothing remains of it. The loop must not go on
        // with r after the erase.
        if (atLower && atUpper) {
            range.erase(range.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
        if (atLower) {
            r.Lower.Closed = false;
            return;
        }
        if (atUpper) {
            r.Upper.Closed = false;
            return;
        }
        if (aboveLower && belowUpper) {
            const RangeBound cut{false, y, false, text};
            // The right part copies the old upper bound before the next line overwrites it: [0; 2]
            // without 1 becomes [0; 1[ and ]1; 2]. The insertion comes last because it can
            // invalidate r.
            RangeInterval right{cut, r.Upper};
            r.Upper = cut;
            range.insert(range.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(right));
            return;
        }
    }
}

// Open ends are written with outward brackets, and an empty range gives an empty string.
std::string RangeText(const std::vector<RangeInterval>& range) {
    if (range.size() == 1 && range[0].Lower.Infinite && range[0].Upper.Infinite)
        return "ℝ";
    std::string text;
    for (const RangeInterval& r : range) {
        if (!text.empty())
            text += " ∪ ";
        // Equal finite bounds are a single value, as for a constant function: {2} and not [2; 2].
        if (!r.Lower.Infinite && !r.Upper.Infinite && r.Lower.Y == r.Upper.Y) {
            text += "{" + r.Lower.Text + "}";
            continue;
        }
        text += (r.Lower.Closed ? "[" : "]") + r.Lower.Text + "; " + r.Upper.Text +
                (r.Upper.Closed ? "]" : "[");
    }
    return text;
}

} // namespace kalmor
