// The numerical integral by Simpson's rule over equal subintervals.
#include "engine/numeric/intg_num_function.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>

#include "engine/numeric/numeric_errors.h"
#include "engine/numerics/tolerant_value.h"
#include "engine/platform/math_error.h"

namespace kalmor {

void TKaMathIntgNumFunction::SetIntervalWidth(Extended width) {
    if (!(width > 0.0L))
        throw EKaIllegalIntIntervall::IllegalWidth();
    IntervalWidth_ = width;
}

namespace {

// The point a piece's midpoint value is taken at, and the piece: (b - a)/6 · (fa + 4·fm + fb),
// the exact integral of the parabola through the ends and the midpoint, without the
// cancellation of going through the parabola's coefficients. A fault anywhere in it leaves a
// value that is not finite, so one check finds it. One piece at a time and many at once use
// these two, so both compute alike.
inline Extended Midpoint(Extended a, Extended b) { return (a + b) * 0.5L; }
inline Extended SimpsonPiece(Extended a, Extended b, Extended fa, Extended fm, Extended fb) {
    return (b - a) / 6.0L * (fa + 4.0L * fm + fb);
}

} // namespace

Extended TKaMathIntgNumFunction::PieceEnd(Extended lower, std::int64_t i, Extended w) {
    return lower + static_cast<Extended>(i) * w;
}

// The difference between the pieces and Simpson's rule with twice the width, which takes
// every other end as its midpoint: fed each whole piece's end in turn, it costs one coarse
// piece per two pieces and no evaluation.
class TKaMathIntgNumFunction::THalving {
  public:
    void Start(Extended a, Extended fa) {
        Pair_.Even = a;
        Pair_.FEven = fa;
    }
    // The next whole piece, ending at b with the value fb there.
    void End(Extended b, Extended fb, Extended piece) {
        if (!HaveOdd_) {
            Fine_ = piece;
            FOdd_ = fb;
            HaveOdd_ = true;
            return;
        }
        Pair pair = Load();
        pair.Add(Fine_ + piece, FOdd_, b, fb);
        Store(pair);
        HaveOdd_ = false;
    }
    // count whole pieces of width w at once: piece j from ends[j] to ends[j + 1], its
    // midpoint's value values[2·j] and its end's values[2·j + 1]; fa the value at ends[0].
    void Ends(const Extended* ends, const Extended* values, Extended fa, std::int64_t count,
              Extended w) {
        const auto piece = [&](std::int64_t j) {
            return SimpsonPiece(ends[j], ends[j + 1], j == 0 ? fa : values[2 * j - 1],
                                values[2 * j], values[2 * j + 1]);
        };
        std::int64_t j = 0;
        if (HaveOdd_ && count > 0) {
            End(ends[1], values[1], piece(0));
            j = 1;
        }
        Pair pair = Load();
        const Extended sixth = w * (1.0L / 6.0L);
        for (; j + 1 < count; j += 2)
            pair.AddEqual(sixth, values[2 * j], values[2 * j + 1], values[2 * j + 2],
                          values[2 * j + 3]);
        pair.Even = ends[j];
        Store(pair);
        if (j < count)
            End(ends[j + 1], values[2 * j + 1], piece(j));
    }
    // Whether a piece waits for the one that completes its pair: how every chunk after the
    // first piece starts.
    bool Waiting() const { return HaveOdd_; }
    // Ends of a prepared chunk while Waiting, its first piece first. The pairs from the third
    // on take their spikes and their largest difference from the chunk, which knows their
    // neighbours; their sums are added here in order.
    void EndsPrepared(const TPreparedChunk& chunk, Extended first) {
        End(chunk.FirstEnd, chunk.FirstValue, first);
        const std::int64_t notes = (chunk.Count - 1) / 2;
        Pair& pair = Pair_;
        for (std::int64_t k = 0; k < std::min<std::int64_t>(notes, 2); ++k)
            pair.Note(chunk.Notes[k].Signed, chunk.Notes[k].Size);
        if (notes > 2) {
            Extended diff = pair.Diff, absDiff = pair.AbsDiff, absFine = pair.AbsFine;
            for (std::int64_t k = 2; k < notes; ++k) {
                diff += chunk.Notes[k].Signed;
                absDiff += std::fabs(chunk.Notes[k].Signed);
                absFine += std::fabs(chunk.Notes[k].Size);
            }
            pair.Diff = diff;
            pair.AbsDiff = absDiff;
            pair.AbsFine = absFine;
            for (std::uint32_t spikes = chunk.Spikes; spikes != 0; spikes &= spikes - 1)
                pair.Spikes += std::fabs(chunk.Notes[std::countr_zero(spikes) - 1].Signed);
            pair.MaxAbsDiff = std::max(pair.MaxAbsDiff, chunk.MaxAbsDiff);
            pair.BeforeLast = std::fabs(chunk.Notes[notes - 2].Signed);
            pair.Last = std::fabs(chunk.Notes[notes - 1].Signed);
            pair.Count += notes - 2;
        }
        pair.FEven = chunk.PairValue;
        pair.Even = chunk.PairEnd;
        const std::int64_t j = 2 * notes + 1;
        if (j < chunk.Count)
            End(chunk.End, chunk.EndValue, chunk.Pieces[j]);
    }
    // What EndsPrepared takes from the chunk: the spikes of its pairs from the third on, as
    // Note finds them, and their largest difference.
    static void NoteSpikes(TPreparedChunk& chunk, std::int64_t notes) {
        chunk.Spikes = 0;
        chunk.MaxAbsDiff = 0.0L;
        for (std::int64_t k = 2; k < notes; ++k) {
            const Extended d = std::fabs(chunk.Notes[k].Signed);
            const Extended last = std::fabs(chunk.Notes[k - 1].Signed);
            const Extended beforeLast = std::fabs(chunk.Notes[k - 2].Signed);
            if (last > 8.0L * std::max(beforeLast, d))
                chunk.Spikes |= std::uint32_t{1} << k;
            chunk.MaxAbsDiff = std::max(chunk.MaxAbsDiff, d);
        }
    }
    // A pair of pieces of equal width w, sixth = w/6, from f0 over m1, f1 and m2 to f2:
    // fine - coarse = w/6·(4·m1 + 4·m2 - f0 - 6·f1 - f2), the cancellation in extended, and
    // the pair's size as twice its width times the middle value.
    static TPairNote EqualPair(Extended sixth, Extended f0, Extended m1, Extended f1, Extended m2,
                               Extended f2) {
        const Extended inner = 4.0L * (m1 + m2) - f0 - 6.0L * f1 - f2;
        return {sixth * inner, 12.0L * sixth * f1};
    }
    // covered: the width the pairs cover; total: the whole interval's.
    void Fill(TKaSimpsonReceipt& receipt, Extended value, Extended covered, Extended total) const {
        const Pair& p = Pair_;
        receipt.TooFewIntervals = p.Count == 0;
        if (p.Count == 0)
            return;
        if (!std::isfinite(p.Diff) || !std::isfinite(p.AbsFine)) {
            receipt.NoEstimate = TKaSimpsonReceipt::TNoEstimate::NotFinite;
            return;
        }
        // An unpaired last piece and the rest are taken to err as the pairs do per width.
        const Extended richardson = p.Diff / 15.0L * (total / covered);
        const Extended rounding =
            static_cast<Extended>(2 * p.Count) * Epsilon * p.AbsFine + Epsilon * std::fabs(p.Diff);
        receipt.HasEstimate = true;
        receipt.Estimate = 2.0L * std::fabs(richardson) + rounding;
        receipt.Improved = value + richardson;
        receipt.EstimateTooLarge = receipt.Estimate > std::fabs(value);
        // Smooth integrands spread the difference over many places; a jump or a pole puts
        // most of it into one or a few spikes. Differences at the rounding level say nothing.
        const Extended noise = 64.0L * Epsilon * p.AbsFine;
        receipt.Jump = p.Count >= 8 && p.AbsDiff > noise &&
                       (p.MaxAbsDiff > 0.5L * p.AbsDiff || p.Spikes > 0.5L * p.AbsDiff);
    }

  private:
    static constexpr Extended Epsilon = std::numeric_limits<Extended>::epsilon();

    // The running sums over the pairs, in extended precision: figures of integrands near the
    // ends of the double range (1e-330·x^4, exp(x) up to 2000) keep their size.
    struct Pair {
        Extended Even, FEven;
        Extended Diff, AbsDiff, MaxAbsDiff, AbsFine;
        Extended Last, BeforeLast, Spikes;
        std::int64_t Count;

        // Two pieces with the sum fine from Even to b, the middle end's value fOdd: against
        // one piece of twice the width.
        void Add(Extended fine, Extended fOdd, Extended b, Extended fb) {
            const Extended coarse = (b - Even) * (1.0L / 6.0L) * (FEven + 4.0L * fOdd + fb);
            Note(fine - coarse, fine);
            Even = b;
            FEven = fb;
        }
        // The same for two pieces of equal width from their values alone (EqualPair).
        void AddEqual(Extended sixth, Extended m1, Extended f1, Extended m2, Extended f2) {
            const TPairNote note = EqualPair(sixth, FEven, m1, f1, m2, f2);
            Note(note.Signed, note.Size);
            FEven = f2;
        }
        // A pair's difference and a measure of its size.
        void Note(Extended signedD, Extended size) {
            const Extended d = std::fabs(signedD);
            Diff += signedD;
            AbsDiff += d;
            MaxAbsDiff = std::max(MaxAbsDiff, d);
            AbsFine += std::fabs(size);
            // A pair far above both neighbours is a spike no smooth integrand makes.
            if (Last > 8.0L * std::max(BeforeLast, d)) [[unlikely]]
                Spikes += Last;
            BeforeLast = Last;
            Last = d;
            ++Count;
        }
    };
    Pair Load() const { return Pair_; }
    void Store(const Pair& pair) { Pair_ = pair; }

    Pair Pair_{};
    Extended Fine_ = 0.0L, FOdd_ = 0.0L;
    bool HaveOdd_ = false;
};

Extended TKaMathIntgNumFunction::Piece(int index, Extended a, Extended b, TKaProgressMeter& meter,
                                       const Extended* knownFa, Extended& fb, Extended* faOut) {
    const Extended m = CheckFinite(Midpoint(a, b));
    Extended fa;
    if (knownFa) {
        fa = *knownFa;
        SkipValueAt(meter);
        ++Skipped_;
    } else {
        fa = ValueAt(index, a, meter);
    }
    if (faOut)
        *faOut = fa;
    const Extended fm = ValueAt(index, m, meter);
    fb = ValueAt(index, b, meter);
    return CheckFinite(SimpsonPiece(a, b, fa, fm, fb));
}

std::int64_t TKaMathIntgNumFunction::PiecePoints(Extended lower, Extended w, std::int64_t first,
                                                 std::int64_t count, Extended start, Extended* ends,
                                                 Extended* points) {
    std::int64_t ready = 0;
    for (Extended a = start; ready < count; ++ready) {
        const Extended b = PieceEnd(lower, first + ready, w);
        const Extended m = Midpoint(a, b);
        if (!std::isfinite(m))
            break; // Piece raises there
        ends[ready] = b;
        points[2 * ready] = m;
        points[2 * ready + 1] = b;
        a = b;
    }
    return ready;
}

std::int64_t TKaMathIntgNumFunction::Pieces(int index, Extended lower, Extended w,
                                            std::int64_t first, std::int64_t count, Extended& a,
                                            Extended& fb, Extended& sum, TKaProgressMeter& meter,
                                            THalving& halving) {
    Extended ends[ChunkPieces + 1];
    Extended points[2 * ChunkPieces];
    Extended values[2 * ChunkPieces];
    ends[0] = a;
    const std::int64_t ready = PiecePoints(lower, w, first, count, a, ends + 1, points);
    if (ready == 0)
        return 0;
    ValuesAt(index, points, values, static_cast<std::size_t>(2 * ready), meter);
    SumPieces(index, w, ends, values, ready, a, fb, sum, meter, halving);
    return ready;
}

void TKaMathIntgNumFunction::SumPieces(int index, Extended w, const Extended* ends,
                                       const Extended* values, std::int64_t ready, Extended& a,
                                       Extended& fb, Extended& sum, TKaProgressMeter& meter,
                                       THalving& halving) {
    const Extended startValue = fb;
    for (std::int64_t j = 0; j < ready; ++j) {
        SkipValueAt(meter);
        const Extended fa = fb;
        fb = values[2 * j + 1];
        const Extended piece = SimpsonPiece(ends[j], ends[j + 1], fa, values[2 * j], fb);
        if (!std::isfinite(piece)) [[unlikely]] {
            // One piece at a time would have stopped with the variable at this piece's end.
            Other->SetVariableValue(index, ends[j + 1]);
            CheckFinite(piece);
        }
        sum += piece;
    }
    Skipped_ += static_cast<std::uint64_t>(ready);
    halving.Ends(ends, values, startValue, ready, w);
    a = ends[ready];
}

void TKaMathIntgNumFunction::PrepareChunk(Extended w, const Extended* ends, const Extended* values,
                                          std::int64_t count, TPreparedChunk& chunk) {
    chunk.Count = count;
    chunk.Start = ends[0];
    chunk.FirstEnd = ends[1];
    chunk.FirstMid = values[0];
    chunk.FirstValue = values[1];
    bool finite = true;
    for (std::int64_t j = 1; j < count; ++j) {
        chunk.Pieces[j] =
            SimpsonPiece(ends[j], ends[j + 1], values[2 * j - 1], values[2 * j], values[2 * j + 1]);
        finite = finite && std::isfinite(chunk.Pieces[j]);
    }
    // The pairs as THalving::Ends takes them after the first piece.
    const Extended sixth = w * (1.0L / 6.0L);
    std::int64_t j = 1;
    for (; j + 1 < count; j += 2) {
        const TPairNote& note = chunk.Notes[(j - 1) / 2] =
            THalving::EqualPair(sixth, values[2 * j - 1], values[2 * j], values[2 * j + 1],
                                values[2 * j + 2], values[2 * j + 3]);
        finite = finite && std::isfinite(note.Signed) && std::isfinite(note.Size);
    }
    chunk.Finite = finite;
    THalving::NoteSpikes(chunk, (j - 1) / 2);
    chunk.PairEnd = ends[j];
    chunk.PairValue = values[2 * j - 1];
    chunk.End = ends[count];
    chunk.EndValue = values[2 * count - 1];
}

bool TKaMathIntgNumFunction::SumPrepared(const TPreparedChunk& chunk, Extended& a, Extended& fb,
                                         Extended& sum, TKaProgressMeter& meter,
                                         THalving& halving) {
    const Extended first =
        SimpsonPiece(chunk.Start, chunk.FirstEnd, fb, chunk.FirstMid, chunk.FirstValue);
    if (!chunk.Finite || !std::isfinite(first) || !halving.Waiting()) [[unlikely]]
        return false;
    // Each piece's two values evaluated and the start's taken over, as Pieces counts them.
    meter.Steps(static_cast<std::uint64_t>(3 * chunk.Count));
    Extended total = sum + first; // in a register: the compiler cannot tell sum from a piece
    for (std::int64_t j = 1; j < chunk.Count; ++j)
        total += chunk.Pieces[j];
    sum = total;
    Skipped_ += static_cast<std::uint64_t>(chunk.Count);
    halving.EndsPrepared(chunk, first);
    fb = chunk.EndValue;
    a = chunk.End;
    return true;
}

// Where values repeat, a look at the integrand beside the rule's own points names jumps,
// poles, kinks and singular ends at any width, and measures the evaluation noise, whose sum
// over the interval joins the estimate. The variable ends where the rule left it.
void TKaMathIntgNumFunction::Survey(int index, Extended lower, Extended upper) {
    if (!ValuesRepeat())
        return;
    const Extended last = Other->VariableValue(index);
    TKaProgressMeter meter(Progress, 0);
    const auto sample = [&](Extended x) {
        return TolerantValue(*this, [&] { return ValueAt(index, x, meter); });
    };
    const TKaSurvey survey = SurveyIntegrand(sample, lower, upper);
    Other->SetVariableValue(index, last);
    Receipt.Surveyed = true;
    Receipt.Concentrated = Receipt.Jump;
    Receipt.Features = survey.Features;
    Receipt.Noise = survey.Noise;
    Receipt.Jump =
        std::any_of(survey.Features.begin(), survey.Features.end(), [](const TKaFeaturePlace& p) {
            return p.Kind == TKaFeature::Jump || p.Kind == TKaFeature::Pole;
        });
    if (Receipt.HasEstimate) {
        Receipt.Estimate += 2.0L * survey.Noise * (upper - lower);
        // Where the grid is finer than the rule, its integral checks the halving, which
        // takes the rule to err as in the limit of small widths.
        if (survey.HasGridIntegral && Receipt.Intervals < SurveyCells) {
            const Extended seen = std::fabs(Value - survey.GridIntegral);
            if (seen > Receipt.Estimate + survey.GridError) {
                Receipt.Estimate = seen + survey.GridError;
                Receipt.Underestimated = true;
            }
        }
        Receipt.EstimateTooLarge = Receipt.Estimate > std::fabs(Value);
        Receipt.NoDigitSure = NoRightDigit(Value, Receipt.Estimate);
    }
}

void TKaMathIntgNumFunction::Evaluate() {
    const Extended saved = Value;
    int index = -1;
    Extended start = 0.0L;
    bool started = false;
    Value = 0.0L;
    Receipt = TKaSimpsonReceipt{};
    Skipped_ = 0;
    try {
        index = Other->VariableIndex(VarName);
        const Extended lower = LowerBound;
        const Extended upper = UpperBound;
        const Extended w = IntervalWidth_;
        if (!(CheckedSub(upper, lower) > 0.0L))
            throw EKaIllegalIntIntervall::IllegalBounds(lower, upper, w);
        const Extended count = IntPart(CheckedDiv(CheckedSub(upper, lower), w));
        if (count >= static_cast<Extended>(MaxIntgNumCount))
            throw EKaIllegalIntIntervall::TooManyIntervals();
        const auto n = static_cast<std::int64_t>(count);
        if (n <= 0)
            throw EKaIllegalIntIntervall::IllegalBounds(lower, upper, w);

        RequireVariable(index);
        start = Other->VariableValue(index);
        started = true;
        // Each end is computed afresh from its number, never by accumulation.
        const Extended restStart = CheckedAdd(lower, CheckedMul(static_cast<Extended>(n), w));
        const bool hasRest = upper > restStart;
        TKaProgressMeter meter(Progress, 3 * static_cast<std::uint64_t>(n + (hasRest ? 1 : 0)));
        Extended sum = 0.0L;
        Extended a = lower; // lower + 0·w
        Extended fb = 0.0L;
        THalving halving;
        Receipt.Intervals = n;
        // Whether the value at a piece's end serves as the next one's start; known once the
        // first piece has bound the evaluation.
        bool repeat = false;
        for (std::int64_t i = 1; i <= n;) {
            if (i == 2)
                repeat = ValuesRepeat();
            if (repeat) {
                const std::int64_t done =
                    ConcurrentPieces(index, lower, w, i, n - i + 1, a, fb, sum, meter, halving);
                if (done > 0) {
                    i += done;
                    continue;
                }
            }
            const Extended b = PieceEnd(lower, i, w);
            Extended fa = 0.0L;
            const Extended piece = Piece(index, a, b, meter, repeat ? &fb : nullptr, fb, &fa);
            if (i == 1)
                halving.Start(a, fa);
            halving.End(b, fb, piece);
            sum += piece;
            a = b; // the same expression as lower + (i - 1)·w of the next piece
            ++i;
        }
        if (hasRest)
            sum += Piece(index, restStart, upper, meter, nullptr, fb);
        Receipt.Evaluations = meter.Done() - Skipped_;
        CheckFinite(sum);
        Value = sum;
        halving.Fill(Receipt, sum, CheckedMul(static_cast<Extended>(2 * (n / 2)), w),
                     CheckedSub(upper, lower));
        Survey(index, lower, upper);
    } catch (const EKaCancelled& e) {
        // A stop changes nothing but the status text.
        Value = saved;
        if (started)
            Other->SetVariableValue(index, start);
        SetErrorText(e.Message());
    } catch (const EKaIllegalIntIntervall& e) {
        SetErrorText(e.Message());
    } catch (const std::exception&) {
        if (GetErrorText().empty())
            SetErrorText(MsgIntgNumFailed);
    }
}

} // namespace kalmor
