// The area between two curves: the accurate integral of |f − g| over an interval, split at the
// curves' intersections, with its receipt and its report line.
#include "ui/core/curves/curve_area.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/functions/tree_function.h"
#include "engine/numerics/integrand_survey.h"
#include "engine/numerics/precise_integral.h"
#include "engine/numtext/number_text.h"
#include "engine/parser/math_parser.h"
#include "ui/core/curves/curve_intersections.h"
#include "ui/core/curves/curve_report.h"
#include "ui/core/input/number_edit.h"
#include "ui/core/session/calculator.h"
#include "ui/core/session/input_restorer.h"
#include "ui/core/session/receipt.h"

namespace kalmor {
namespace {

// Finds where two curves meet, integrates their difference piece by piece between those places and
// adds up the absolute values. AreaBetween first lets FindIntersections settle the interval and
// the break points, and only then loads the difference into the calculator's main function, since
// both steps use that same function and input. Each piece's receipt is merged into one sum, from
// which the report receipt and the exactness are derived at the end. The first failing piece stops
// the integration and its message becomes the result's error. AreaLine turns a finished result
// into its one line of text.
constexpr std::string_view AreaWord = "Fläche";
constexpr std::string_view NoIntervalText =
    "Fläche: die Kurven schneiden sich nicht zweimal im Bereich; ein Intervall angeben";
constexpr std::string_view IdenticalText = ": die Kurven sind gleich";
constexpr std::string_view IntersectionsItem = "Schnittstellen";
constexpr std::string_view NotFiniteText = ": die Fläche ist nicht endlich";

// Counts, estimates and tails add up, while the noise is that of the worst piece. HasEstimate is
// combined with "and", so the sum has to start with it true. Untrustworthy is left alone, as it
// can be judged only on the total.
void Merge(TKaPreciseIntegralReceipt& sum, const TKaPreciseIntegralReceipt& piece) {
    sum.Evaluations += piece.Evaluations;
    sum.Pieces += piece.Pieces;
    sum.GaussKronrod = sum.GaussKronrod || piece.GaussKronrod;
    sum.TanhSinh = sum.TanhSinh || piece.TanhSinh;
    sum.HasEstimate = sum.HasEstimate && piece.HasEstimate;
    sum.Estimate += piece.Estimate;
    sum.Features.insert(sum.Features.end(), piece.Features.begin(), piece.Features.end());
    sum.Noise = std::max(sum.Noise, piece.Noise);
    sum.EndTail += piece.EndTail;
}

} // namespace

CurveArea AreaBetween(Calculator& calculator, const std::string& first, const std::string& second,
                      std::string_view variable, std::optional<AnalysisRange> range,
                      AnalysisRange search) {
    CurveArea area;
    // Has to exist before the first formula is read, because the search and the integration both
    // overwrite the input.
    const InputRestorer restore(calculator);
    const std::vector<std::string> pair = {first, second};
    // The search needs ascending ends, but area.From and area.To keep the order given: a range
    // from 2 to -1 is searched from -1 to 2 and still reported from 2 to -1.
    if (range) {
        search.From = std::min(range->From, range->To);
        search.To = std::max(range->From, range->To);
    }
    const IntersectionSearch meets = FindIntersections(calculator, pair, variable, search);
    if (!meets.Error.empty()) {
        area.Error = meets.Error;
        return area;
    }
    // The value stays 0. Without a range From and To both stay 0 too, which is how AreaLine knows
    // that there is no interval to name.
    if (!meets.Identical.empty()) {
        area.Identical = area.Exact = true;
        if (range) {
            area.From = range->From;
            area.To = range->To;
        }
        return area;
    }
    if (range) {
        area.From = range->From;
        area.To = range->To;
    } else if (meets.Points.size() >= 2) {
        // With a single pair the points are ascending in x, so the first and the last are the
        // outermost.
        area.From = meets.Points.front().X;
        area.To = meets.Points.back().X;
    } else {
        area.Error = NoIntervalText;
        return area;
    }
    const Extended low = std::min(area.From, area.To), high = std::max(area.From, area.To);
    // An intersection at a bound (found a few ulp inside) is no break point.
    const Extended margin = 1e-15L * (high - low);
    for (const CurveIntersection& p : meets.Points)
        if (p.X > low + margin && p.X < high - margin)
            area.Breaks.push_back(p.X);

    // The difference's sign is the same along each piece between intersections.
    TKaMathTreeFunction& main = calculator.MainFunction();
    // The brackets keep each formula whole: x and x-1 must give (x)-(x-1), not x-x-1.
    calculator.SetInputText("(" + first + ")-(" + second + ")");
    calculator.ReadInput();
    main.DeclareVariable(variable);
    calculator.Parser().Execute();
    TKaMathIntgPreciseFunction integral(&main);
    integral.SharedOther = true;
    integral.VarName = std::string(variable);
    TKaPreciseIntegralReceipt sum;
    sum.HasEstimate = true;
    // For x^2 and x+2 from 0 to 3 the break at 2 gives the bounds 0, 2, 3. The pieces are -10/3
    // and 11/6, so the area is 31/6; one integral over the whole would cancel to -3/2.
    std::vector<Extended> bounds = {low};
    bounds.insert(bounds.end(), area.Breaks.begin(), area.Breaks.end());
    bounds.push_back(high);
    std::string error;
    // Adds |∫ f − g| from..to; the features the integral's survey found are left in its receipt.
    const auto integrate = [&](Extended from, Extended to) {
        integral.LowerBound = from;
        integral.UpperBound = to;
        integral.Evaluate();
        error = integral.GetErrorText();
        area.Value += std::fabs(integral.Value);
        Merge(sum, integral.Receipt);
    };
    // A piece between intersections; a jump inside may change the sign, so it is split there.
    const auto piece = [&](Extended from, Extended to) {
        // The piece is integrated before its jumps are known, so the totals are kept to be able to
        // take that first attempt back.
        const Extended before = area.Value;
        const TKaPreciseIntegralReceipt kept = sum;
        integrate(from, to);
        std::vector<Extended> jumps = {from};
        // Where the integral refused a pole, the pole says why the area is not finite.
        const bool refused = !error.empty();
        bool pole = false;
        for (const TKaFeaturePlace& place : integral.Receipt.Features) {
            if (place.Kind == TKaFeature::Pole && refused && !std::exchange(pole, true))
                error =
                    FeatureText(place, variable, calculator.Format()) + std::string(NotFiniteText);
            if (place.Kind == TKaFeature::Jump && place.Where > from && place.Where < to)
                jumps.push_back(place.Where);
        }
        // After an error the failed attempt stays in the sum, so that the receipt still covers it.
        // A list holding only the start means that no jump lies inside.
        if (!error.empty() || jumps.size() == 1)
            return;
        // Without going back to the kept totals the piece would count twice, once whole and once
        // in parts.
        area.Value = before;
        sum = kept;
        jumps.push_back(to);
        for (std::size_t i = 0; i + 1 < jumps.size() && error.empty(); ++i)
            integrate(jumps[i], jumps[i + 1]);
    };
    for (std::size_t i = 0; i + 1 < bounds.size() && error.empty(); ++i)
        piece(bounds[i], bounds[i + 1]);
    // Judged on the totals once all pieces are merged.
    sum.Untrustworthy = NoRightDigit(area.Value, sum.Estimate);
    // Built before the error return, so a failed area has a receipt as well.
    area.Receipt =
        PreciseIntegralReceipt(sum, calculator.Format(), !error.empty(), error, variable);
    if (!error.empty()) {
        area.Error = error;
        return area;
    }
    if (!area.Breaks.empty()) {
        std::string places;
        for (const Extended x : area.Breaks)
            places += (places.empty() ? "" : "; ") + DisplayForm(x, calculator.Format());
        area.Receipt.Add(IntersectionsItem, places);
    }
    // One piece without an estimate is enough to make the area inexact.
    area.Exact = sum.HasEstimate && sum.Estimate == 0.0L;
    return area;
}

// The bounds are written in the order given, so a reversed range reads reversed. An area with an
// Error is not recognised here; the caller has to look at that first.
std::string AreaLine(const CurveArea& area, std::string_view variable, NumberFormat format) {
    // The same curve twice: without a given interval there is none to name.
    if (area.Identical && area.From == area.To)
        return std::string(AreaWord) + " = 0" + std::string(IdenticalText);
    return std::string(AreaWord) + " " + EqualsText(area.Value, area.Exact, format) + " (" +
           std::string(variable) + " von " + DisplayForm(area.From, format) + " bis " +
           DisplayForm(area.To, format) + ")" + (area.Identical ? std::string(IdenticalText) : "");
}

} // namespace kalmor
