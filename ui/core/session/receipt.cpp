// The receipt of a calculation: how its result came about, as "Name: Wert" items and a summary.
#include "ui/core/session/receipt.h"

#include <cmath>

#include "engine/functions/error_origin.h"
#include "engine/numeric/progress.h"
#include "ui/core/common/core_messages.h"
#include "ui/core/input/number_edit.h"

namespace kalmor {

// Turns the raw records that the numerical methods leave behind into readable receipts. Each
// builder starts from an empty CalcReceipt and appends named items in display order, adding the
// most important ones to the one-line summary as well. The builders other than Newton's open
// through one shared step that records the method and, after a failure, the reason, and then they
// return at once without reading the measurements. Warnings are ordinary items under a reserved
// name, so they can later be collected by that name alone.
void CalcReceipt::Add(std::string_view name, std::string value) {
    Items.push_back({std::string(name), std::move(value)});
}

// The separator depends on the summary being non-empty, so the first text stands without a leading
// comma. Adding "a" and then "b" gives "a, b".
void CalcReceipt::Summarise(std::string_view text) {
    if (!Summary.empty())
        Summary += ", ";
    Summary += text;
}

// Every item ends in a newline, including the last, so the result can be followed directly by
// other lines. A receipt without items gives an empty string.
std::string CalcReceipt::Lines(std::string_view prefix) const {
    std::string lines;
    for (const ReceiptItem& item : Items) {
        lines += prefix;
        lines += item.Name;
        lines += ": ";
        lines += item.Value;
        lines += '\n';
    }
    return lines;
}

// Finds warnings by comparing the item name with RcWarning, so a warning must be added under
// exactly that name to show up here. Insertion order and repeated texts are kept.
std::vector<std::string> CalcReceipt::Warnings() const {
    std::vector<std::string> warnings;
    for (const ReceiptItem& item : Items)
        if (item.Name == RcWarning)
            warnings.push_back(item.Value);
    return warnings;
}

namespace {

std::string Count(std::uint64_t n) { return std::to_string(n); }

std::string Named(std::string_view name, std::string_view value) {
    std::string text(name);
    text += ' ';
    text += value;
    return text;
}

// The switch has no default; a value outside the listed reasons falls through to the empty string.
// Only an evaluation error carries a text of its own, which is filled into the message.
std::string NewtonReason(const TKaNewtonReceipt& receipt) {
    switch (receipt.Reason) {
    case TKaNewtonStop::Converged:
        return std::string(RcConverged);
    case TKaNewtonStop::IterationLimit:
        return std::string(RcIterationLimit);
    case TKaNewtonStop::ZeroDerivative:
        return std::string(RcZeroDerivative);
    case TKaNewtonStop::Diverging:
        return std::string(RcDiverging);
    case TKaNewtonStop::EvaluationError:
        return FillMessage(RcEvaluationError, {receipt.ErrorText});
    case TKaNewtonStop::Stopped:
        return std::string(RcStopped);
    }
    return {};
}

// Records the warning twice: as an item, where Warnings() finds it, and in the summary behind the
// warning name and a colon.
void Warn(CalcReceipt& r, std::string_view text) {
    r.Add(RcWarning, std::string(text));
    r.Summarise(Named(std::string(RcWarning) + ":", text));
}

std::string_view FeatureName(TKaFeature kind) {
    switch (kind) {
    case TKaFeature::Jump:
        return RcFeatureJump;
    case TKaFeature::Pole:
        return RcFeaturePole;
    case TKaFeature::Kink:
        return RcFeatureKink;
    case TKaFeature::EdgeSingularity:
        return RcFeatureEdge;
    case TKaFeature::EdgeOscillation:
        return RcFeatureOscillation;
    }
    return {};
}

} // namespace

std::string FeatureText(const TKaFeaturePlace& place, std::string_view variable,
                        NumberFormat format) {
    const std::string where = std::string(variable) + " = " + DisplayForm(place.Where, format);
    return FillMessage(RcAt, {FeatureName(place.Kind), where});
}

namespace {

// The reason of a failed numerical method: a stop or the evaluation error's text.
std::string FailureReason(std::string_view error) {
    // A cancellation arrives as an ordinary error text and is told apart by comparing it with
    // MsgCancelled. Any other text is reported as an evaluation error.
    if (error == MsgCancelled)
        return std::string(RcStopped);
    return FillMessage(RcEvaluationError, {error});
}

// The method's item and summary, and where it failed, the reason: true then.
bool Headed(CalcReceipt& r, std::string_view method, bool failed, std::string_view error) {
    // The method goes in first, so it heads both the items and the summary even when the
    // calculation failed. Callers return on true, which keeps measurements of an unfinished run
    // out of the receipt.
    r.Add(RcMethod, std::string(method));
    r.Summarise(method);
    if (failed) {
        r.Add(RcReason, FailureReason(error));
        r.Summarise(FailureReason(error));
    }
    return failed;
}

// The estimate as an item and in the summary, or "keine".
void EstimateItem(CalcReceipt& r, bool has, Extended estimate, NumberFormat format) {
    // A missing estimate is stated as an item but leaves the summary alone.
    if (!has) {
        r.Add(RcEstimate, std::string(RcNone));
        return;
    }
    r.Add(RcEstimate, DisplayForm(estimate, format));
    r.Summarise(Named(RcEstimate, DisplayForm(estimate, format)));
}

} // namespace

std::string OriginText(const TKaErrorOrigin& origin, NumberFormat format) {
    std::string text = origin.Text;
    // The argument is worked into the text before the variable values are, so it stands next to
    // the expression it belongs to.
    if (origin.Argument)
        text = FillMessage(RcWithArgument, {text, DisplayForm(*origin.Argument, format)});
    std::string values;
    for (std::size_t i = 0; i < origin.Variables.size(); ++i) {
        if (i > 0)
            values += ", ";
        values += origin.Variables[i].first;
        values += " = ";
        values += DisplayForm(origin.Variables[i].second, format);
    }
    // With x = 1 and y = 2 the joined part reads "x = 1, y = 2". Without variables the text is
    // returned as it is, so no empty place is appended.
    return values.empty() ? text : FillMessage(RcAt, {text, values});
}

// Takes no failed flag, unlike the other builders: a failure is one of the stop reasons, so the
// step and evaluation counts are listed after a failure too.
CalcReceipt NewtonReceipt(const TKaNewtonReceipt& receipt, NumberFormat format) {
    CalcReceipt r;
    if (receipt.Precise) {
        std::string method = std::string(RcPrecise) + ": ";
        method += receipt.SymbolicDerivative ? RcNewtonSymbolic : RcNewtonCentral;
        r.Add(RcMethod, method);
    } else {
        r.Add(RcMethod, std::string(RcNewton));
    }
    r.Add(RcReason, NewtonReason(receipt));
    r.Add(RcSteps, Count(static_cast<std::uint64_t>(receipt.Steps)));
    r.Add(RcEvaluations, Count(receipt.Evaluations));
    // Before the first step there is no last step to show.
    if (receipt.Steps > 0)
        r.Add(RcLastStep, DisplayForm(receipt.LastStep, format));
    if (receipt.HasResidual)
        r.Add(RcResidual, DisplayForm(receipt.Residual, format));
    // An estimate is shown only for a converged run; after any other stop it is left out even if
    // the record holds one.
    if (receipt.HasEstimate && receipt.Reason == TKaNewtonStop::Converged)
        r.Add(RcEstimate, DisplayForm(receipt.Estimate, format));
    // The notes are independent of each other, so a receipt can hold several items named RcNote.
    if (receipt.MultipleRoot)
        r.Add(RcNote, std::string(RcMultipleRoot));
    if (receipt.Bracketed)
        r.Add(RcNote, std::string(RcBracketed));
    if (receipt.ScaledStep)
        r.Add(RcNote, std::string(RcScaledStep));
    if (receipt.RanAway)
        r.Add(RcNote, std::string(RcRanAway));
    r.Summarise(FillMessage(RcNewtonSummary, {RcNewton, NewtonReason(receipt),
                                              Count(static_cast<std::uint64_t>(receipt.Steps))}));
    if (receipt.HasResidual)
        r.Summarise(Named(RcResidual, DisplayForm(receipt.Residual, format)));
    if (receipt.MultipleRoot)
        r.Summarise(RcMultipleRoot);
    if (receipt.StepAsLargeAsRoot)
        Warn(r, RcStepAsLargeAsRoot);
    // Like the estimate, this warning is limited to converged runs; for the others the stop reason
    // already tells that the result is not a finished one.
    if (receipt.Untrustworthy && receipt.Reason == TKaNewtonStop::Converged)
        Warn(r, RcNoRightDigit);
    return r;
}

CalcReceipt SimpsonReceipt(const TKaSimpsonReceipt& receipt, NumberFormat format, bool failed,
                           std::string_view error, std::string_view variable) {
    CalcReceipt r;
    if (Headed(r, RcSimpson, failed, error))
        return r;
    r.Add(RcIntervals, Count(static_cast<std::uint64_t>(receipt.Intervals)));
    r.Add(RcEvaluations, Count(receipt.Evaluations));
    if (receipt.HasEstimate) {
        // The estimate can carry a sign, so its size is shown, here and in the summary: -0.002
        // appears as 0.002. The improved value keeps its sign.
        r.Add(RcEstimate, DisplayForm(std::fabs(receipt.Estimate), format));
        r.Add(RcImproved, DisplayForm(receipt.Improved, format));
        r.Summarise(Named(RcEstimate, DisplayForm(std::fabs(receipt.Estimate), format)));
    } else if (receipt.TooFewIntervals) {
        // Too few intervals is tested before the recorded NoEstimate reason and therefore wins
        // when both apply.
        r.Add(RcEstimate, std::string(RcNoneTooFew));
    } else {
        r.Add(RcEstimate,
              std::string(receipt.NoEstimate == TKaSimpsonReceipt::TNoEstimate::NotFinite
                              ? RcNoneNotFinite
                              : RcNone));
    }
    if (receipt.Surveyed && receipt.HasEstimate && receipt.Noise > 0.0L)
        r.Add(RcNoise, DisplayForm(receipt.Noise, format));
    if (receipt.TooFewIntervals)
        Warn(r, RcTooFewIntervals);
    // A survey names what it found; without one the halving's own signs speak.
    if (receipt.Surveyed) {
        for (const TKaFeaturePlace& place : receipt.Features)
            Warn(r, FillMessage(RcFeatureUnreliable, {FeatureText(place, variable, format)}));
        // These general signs are reported only when the survey named no place, since a named
        // place is the more precise explanation.
        if (receipt.Features.empty() && receipt.Concentrated)
            Warn(r, RcConcentrated);
        if (receipt.Features.empty() && receipt.Underestimated)
            Warn(r, RcUnderestimated);
    } else if (receipt.Jump) {
        Warn(r, RcJump);
    }
    // At most one of the two accuracy warnings appears, with the too large estimate taking
    // precedence.
    if (receipt.EstimateTooLarge)
        Warn(r, RcEstimateTooLarge);
    else if (receipt.NoDigitSure)
        Warn(r, RcNoRightDigit);
    return r;
}

CalcReceipt DiffNumReceipt(const TKaDiffNumReceipt& receipt, NumberFormat format, bool failed,
                           std::string_view error, bool symbolic) {
    CalcReceipt r;
    if (Headed(r, RcDiffNum, failed, error))
        return r;
    r.Add(RcEvaluations, Count(receipt.Evaluations));
    if (receipt.HasEstimate) {
        r.Add(RcEstimate, DisplayForm(receipt.Estimate, format));
        r.Add(RcRounding, DisplayForm(receipt.RoundingBound, format));
        r.Summarise(Named(RcEstimate, DisplayForm(receipt.Estimate, format)));
    } else {
        r.Add(RcEstimate, std::string(RcNoEstimate));
    }
    if (receipt.Untrustworthy) {
        // Warn() is not used here because the two texts differ: the item gets the full wording,
        // which depends on whether a symbolic derivative exists, and the summary gets a short
        // form.
        r.Add(RcWarning, std::string(symbolic ? RcDiffNumUntrusted : RcDiffNumUntrustedAlone));
        r.Summarise(RcUntrustedShort);
    } else if (receipt.NoDigitSure) {
        Warn(r, RcNoRightDigit);
    }
    return r;
}

CalcReceipt PreciseIntegralReceipt(const TKaPreciseIntegralReceipt& receipt, NumberFormat format,
                                   bool failed, std::string_view error, std::string_view variable) {
    CalcReceipt r;
    std::string method = std::string(RcPrecise) + ": ";
    // The method name is put together before Headed() so that a failed run also says which method
    // was in use. When neither flag is set, it falls to RcKronrod.
    if (receipt.GaussKronrod && receipt.TanhSinh)
        method += FillMessage(RcAnd, {RcKronrod, RcTanhSinh});
    else
        method += receipt.TanhSinh ? RcTanhSinh : RcKronrod;
    if (Headed(r, method, failed, error))
        return r;
    r.Add(RcPieces, Count(static_cast<std::uint64_t>(receipt.Pieces)));
    r.Add(RcEvaluations, Count(receipt.Evaluations));
    EstimateItem(r, receipt.HasEstimate, receipt.Estimate, format);
    if (receipt.Noise > 0.0L)
        r.Add(RcNoise, DisplayForm(receipt.Noise, format));
    // Shown where it is a noticeable part of the estimate.
    if (receipt.EndTail > 0.01L * receipt.Estimate)
        r.Add(RcEndTail, DisplayForm(receipt.EndTail, format));
    for (const TKaFeaturePlace& place : receipt.Features)
        r.Add(RcBreakPoints, FeatureText(place, variable, format));
    // Every feature has been listed as a break point above; an oscillation at the edge
    // additionally raises a warning. The second loop keeps the warnings behind all the break
    // points.
    for (const TKaFeaturePlace& place : receipt.Features)
        if (place.Kind == TKaFeature::EdgeOscillation)
            Warn(r, FillMessage(RcFeatureUnreliable, {FeatureText(place, variable, format)}));
    if (receipt.Untrustworthy)
        Warn(r, RcNoRightDigit);
    return r;
}

CalcReceipt PreciseDiffReceipt(const TKaPreciseDiffReceipt& receipt, NumberFormat format,
                               bool failed, std::string_view error) {
    CalcReceipt r;
    std::string method = std::string(RcPrecise) + ": ";
    // Three cases: the symbolic derivative gave the result, Ridders was used although a symbolic
    // one existed, or there was no symbolic one.
    if (receipt.Symbolic)
        method += RcSymbolicEvaluated;
    else
        method += receipt.HasSymbolic ? RcRiddersMoreAccurate : RcRidders;
    if (Headed(r, method, failed, error))
        return r;
    r.Add(RcEvaluations, Count(receipt.Evaluations));
    EstimateItem(r, receipt.HasEstimate, receipt.Estimate, format);
    // When the symbolic value was used, the Ridders estimate is listed under its own name, apart
    // from the estimate of the result.
    if (receipt.Symbolic && receipt.HasRidders)
        r.Add(RcRiddersEstimate, DisplayForm(receipt.RiddersEstimate, format));
    if (receipt.Disagree)
        Warn(r, RcMethodsDisagree);
    // A kink replaces the general accuracy warning, while a disagreement between the methods is
    // reported in addition to either.
    if (receipt.Kink)
        Warn(r, RcKink);
    else if (receipt.Untrustworthy)
        Warn(r, RcNoRightDigit);
    return r;
}

} // namespace kalmor
