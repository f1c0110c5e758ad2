// The numerical integral by Simpson's rule over equal subintervals.
#pragma once

#include <cstdint>
#include <string>

#include "engine/numeric/numeric_receipt.h"
#include "engine/numeric/use_other_function.h"

namespace kalmor {

class TKaMathIntgNumFunction : public TKaMathUseOtherFunction {
  public:
    explicit TKaMathIntgNumFunction(TKaMathFunction* other) : TKaMathUseOtherFunction(other) {}

    // The integral of the wrapped function by VarName from LowerBound to UpperBound, in
    // Value: one Simpson piece per whole subinterval of width IntervalWidth, then one for
    // the rest. Failures become the wrapped function's error text and leave Value 0.
    void Evaluate() override;

    // A width of 0 or less raises EKaIllegalIntIntervall and keeps the width.
    void SetIntervalWidth(Extended width);
    Extended IntervalWidth() const { return IntervalWidth_; }

    Extended LowerBound = 0.0L;
    Extended UpperBound = 0.0L;
    std::string VarName;
    // How the last Evaluate went; its estimate only after a result.
    TKaSimpsonReceipt Receipt;

  private:
    class THalving;

    // Simpson's rule on [a, b]; fb receives the value at b. With knownFa the value at a is
    // taken from there instead of computed again (ValuesRepeat).
    Extended Piece(int index, Extended a, Extended b, TKaProgressMeter& meter,
                   const Extended* knownFa, Extended& fb, Extended* faOut = nullptr);

    // Pieces first .. first + count - 1 after the first, each starting where the last ended
    // (a, with its value fb): their points evaluated at once, then the same arithmetic in
    // the same order as Piece one by one. Adds them to sum and answers how many were done;
    // 0 when the first one's midpoint is not finite, which Piece then reports.
    std::int64_t Pieces(int index, Extended lower, Extended w, std::int64_t first,
                        std::int64_t count, Extended& a, Extended& fb, Extended& sum,
                        TKaProgressMeter& meter, THalving& halving);

    // The receipt's survey of the integrand, after the sum.
    void Survey(int index, Extended lower, Extended upper);
    // The end of the i-th whole subinterval, computed afresh from its number, never
    // accumulated.
    static Extended PieceEnd(Extended lower, std::int64_t i, Extended w);
    // The points of count pieces from first on, the first starting at start: ends[j] ends
    // piece j, points[2·j] is its midpoint, points[2·j + 1] its end. Stops before a piece
    // whose midpoint is not finite; the answer is the number of pieces done.
    static std::int64_t PiecePoints(Extended lower, Extended w, std::int64_t first,
                                    std::int64_t count, Extended start, Extended* ends,
                                    Extended* points);
    // The part of Pieces after the evaluation: count pieces from ends[0] (= a, its value fb)
    // with their midpoints' and ends' values, in order.
    void SumPieces(int index, Extended w, const Extended* ends, const Extended* values,
                   std::int64_t count, Extended& a, Extended& fb, Extended& sum,
                   TKaProgressMeter& meter, THalving& halving);

    static constexpr std::int64_t ChunkPieces = 64;

    // What SumPieces computes of a chunk apart from its running sums and its first piece,
    // prepared on any thread from the chunk's points and values: the pieces after the first
    // and the halving's differences of the pairs of equal width in the chunk.
    struct TPairNote {
        Extended Signed, Size;
    };
    // On cache lines of its own: neighbouring chunks are written by different threads.
    struct alignas(64) TPreparedChunk {
        std::int64_t Count = 0; // its pieces
        bool Finite = false;    // every piece after the first and every pair's note finite
        // The pairs from the third on that Note takes for spikes (bit k: Notes[k - 1], a
        // spike beside Notes[k]), and their largest difference.
        std::uint32_t Spikes = 0;
        Extended MaxAbsDiff = 0.0L;
        // The first piece's ends, midpoint value and end value; the end of the chunk's last
        // pair of pieces 2·k + 1 and 2·k + 2 (the first piece's when none) and the chunk's
        // end, with their values.
        Extended Start, FirstEnd, FirstMid, FirstValue, PairEnd, PairValue, End, EndValue;
        Extended Pieces[ChunkPieces];     // Pieces[0] is left to SumPrepared
        TPairNote Notes[ChunkPieces / 2]; // Notes[k]: pieces 2·k + 1 and 2·k + 2
    };
    // count pieces with ends[0] .. ends[count] and their values as Pieces evaluates them.
    static void PrepareChunk(Extended w, const Extended* ends, const Extended* values,
                             std::int64_t count, TPreparedChunk& chunk);
    // SumPieces of a prepared chunk, with the same result: false, with nothing done, where
    // Pieces must take it (a piece not finite, a chunk that starts a halving pair).
    bool SumPrepared(const TPreparedChunk& chunk, Extended& a, Extended& fb, Extended& sum,
                     TKaProgressMeter& meter, THalving& halving);
    // Pieces for up to count pieces (all that are left): chunks prepared on the thread pool
    // (points, values, PrepareChunk) and summed on the caller's thread in their order as
    // Pieces sums them, each as soon as it is ready, so that the result is the same bit for
    // bit. With one thread, or few pieces, Pieces itself.
    std::int64_t ConcurrentPieces(int index, Extended lower, Extended w, std::int64_t first,
                                  std::int64_t count, Extended& a, Extended& fb, Extended& sum,
                                  TKaProgressMeter& meter, THalving& halving);

    Extended IntervalWidth_ = 0.1L;
    std::uint64_t Skipped_ = 0; // values taken over instead of evaluated
};

} // namespace kalmor
