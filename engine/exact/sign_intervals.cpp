// The intervals on which a derivative keeps its sign.
#include "engine/exact/sign_intervals.h"

#include <cmath>

namespace kalmor {

namespace {

// A point strictly between a and b (either may be infinite) to sample the sign at.
Extended Between(bool aInfinite, Extended a, bool bInfinite, Extended b) {
    if (aInfinite && bInfinite)
        return 0.0L;
    if (aInfinite)
        return b - std::max(1.0L, std::fabs(b));
    if (bInfinite)
        return a + std::max(1.0L, std::fabs(a));
    return a + (b - a) / 2.0L;
}

} // namespace

std::vector<SignInterval> SignIntervals(const SignEdge& left, const std::vector<SignBreak>& breaks,
                                        const SignEdge& right,
                                        const std::function<int(Extended)>& sign) {
    std::vector<SignInterval> out;
    // Pieces between consecutive places: the edges and every break.
    const std::size_t pieces = breaks.size() + 1;
    for (std::size_t i = 0; i < pieces; ++i) {
        const bool fromEdge = i == 0, toEdge = i == breaks.size();
        SignInterval piece;
        const bool fromInfinite = fromEdge && left.Infinite;
        const bool toInfinite = toEdge && right.Infinite;
        piece.FromX = fromEdge ? left.X : breaks[i - 1].X;
        piece.ToX = toEdge ? right.X : breaks[i].X;
        piece.From = fromInfinite ? "−∞" : (fromEdge ? left.Text : breaks[i - 1].Text);
        piece.To = toInfinite ? "+∞" : (toEdge ? right.Text : breaks[i].Text);
        piece.FromClosed =
            fromEdge ? (!left.Infinite && left.Included) : breaks[i - 1].What == SignBreak::Zero;
        piece.ToClosed =
            toEdge ? (!right.Infinite && right.Included) : breaks[i].What == SignBreak::Zero;
        piece.Sign = sign(Between(fromInfinite, piece.FromX, toInfinite, piece.ToX));
        // One sign across a zero of the derivative: the same interval goes on.
        if (!out.empty() && !fromEdge && breaks[i - 1].What == SignBreak::Zero &&
            out.back().Sign == piece.Sign && piece.Sign != 0) {
            out.back().To = piece.To;
            out.back().ToX = piece.ToX;
            out.back().ToClosed = piece.ToClosed;
            continue;
        }
        out.push_back(std::move(piece));
    }
    return out;
}

std::string IntervalText(const SignInterval& interval) {
    return (interval.FromClosed ? "[" : "]") + interval.From + "; " + interval.To +
           (interval.ToClosed ? "]" : "[");
}

} // namespace kalmor
