// The functions of a curve analysis: the formula and its first three derivatives as real
// functions of one variable, symbolic where the differencer can, numerical otherwise.
#include "ui/core/curve_function.h"

#include <cfloat>
#include <cmath>

#include "engine/functions/printer.h"
#include "engine/functions/tree_function.h"
#include "engine/platform/math_error.h"
#include "engine/symbolic/differencer.h"
#include "engine/symbolic/simplifier.h"

namespace kalmor {

std::optional<Extended> CurveFunction::At(Extended x) {
    if (Lower_ != nullptr) {
        // Central difference with the step that balances truncation and rounding; a
        // quotient within the rounding noise of its values is 0.
        const Extended h = 1e-6L * std::max(1.0L, std::fabs(x));
        const std::optional<Extended> right = Lower_->At(x + h);
        const Extended rightNoise = Lower_->Noise_;
        const std::optional<Extended> left = Lower_->At(x - h);
        if (!right || !left)
            return std::nullopt;
        const Extended width = (x + h) - (x - h);
        const Extended quotient = (*right - *left) / width;
        if (!std::isfinite(quotient))
            return std::nullopt;
        Noise_ =
            (rightNoise + Lower_->Noise_ + LDBL_EPSILON * (std::fabs(*right) + std::fabs(*left))) /
            width;
        return std::fabs(quotient) <= 4.0L * Noise_ ? 0.0L : quotient;
    }
    Meter_->Step();
    Tree_->SetVariableValue(Index_, x);
    Tree_->Evaluate();
    if (!Tree_->ErrorText.empty())
        return std::nullopt;
    Noise_ = 4.0L * LDBL_EPSILON * std::fabs(Tree_->Value);
    return Tree_->Value;
}

bool CurveFunction::Overflowed() const {
    if (Lower_ != nullptr)
        return Lower_->Overflowed();
    return Tree_->ErrorText == MsgOverflow;
}

namespace {

// The derivative of order of source, built and simplified as the derivative mode builds it;
// the differencer's error text when it fails.
std::unique_ptr<TKaMathTreeFunction> Derive(TKaMathTreeFunction& source, std::string_view variable,
                                            int order, std::string& text) {
    auto result = std::make_unique<TKaMathTreeFunction>();
    auto owned = std::make_unique<TKaMathDifferencer>(result.get());
    TKaMathDifferencer& differencer = *owned;
    result->SetCreator(owned.release());
    differencer.SetSourceFunction(&source);
    differencer.SetOrder(order);
    result->DeclareVariable(variable);
    differencer.VarName = std::string(variable);
    differencer.Execute();
    if (!differencer.ErrorText.empty() || result->Tree() == nullptr) {
        text = differencer.ErrorText;
        return nullptr;
    }
    Simplify(*result);
    text = FunctionText(*result);
    // Parameters of the formula keep the values they have in the source.
    for (int i = 0; i < result->VariableCount(); ++i) {
        const int index = source.VariableIndex(result->VariableName(i));
        if (index >= 0)
            result->SetVariableValue(i, source.VariableValue(index));
    }
    return result;
}

} // namespace

CurveFunctions::CurveFunctions(TKaMathTreeFunction& source, std::string_view variable,
                               TKaProgressMeter& meter)
    : Variable_(variable) {
    auto formula = std::make_unique<TKaMathTreeFunction>();
    source.AssignTo(*formula);
    formula->DeclareVariable(variable);
    Texts_[0] = FunctionText(*formula);
    CurveFunction& f = Functions_[0];
    f.Tree_ = std::move(formula);
    for (int order = 1; order <= 3; ++order) {
        CurveFunction& g = Functions_[static_cast<std::size_t>(order)];
        CurveFunction& lower = Functions_[static_cast<std::size_t>(order - 1)];
        // Where an order fails, the next fails as well: it is not tried again.
        if (lower.Tree_ != nullptr)
            g.Tree_ = Derive(*f.Tree_, variable, order, Texts_[static_cast<std::size_t>(order)]);
        else
            Texts_[static_cast<std::size_t>(order)] = Texts_[static_cast<std::size_t>(order - 1)];
        if (g.Tree_ == nullptr)
            g.Lower_ = &lower;
    }
    for (CurveFunction& g : Functions_) {
        g.Meter_ = &meter;
        if (g.Tree_ != nullptr)
            g.Index_ = g.Tree_->VariableIndex(variable);
    }
}

CurveFunctions::~CurveFunctions() = default;

} // namespace kalmor
