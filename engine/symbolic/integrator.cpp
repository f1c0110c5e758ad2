// The integrator: antiderivative rules for sums, constant factors and divisors, powers and
// the elementary functions under a linear substitution.
#include "engine/symbolic/integrator.h"

#include <cmath>
#include <utility>

#include "engine/functions/creator_errors.h"
#include "engine/functions/tree_function.h"
#include "engine/parser/template_to_tree.h"
#include "engine/platform/text_case.h"
#include "engine/symbolic/differencer.h"
#include "engine/symbolic/rule_nodes.h"
#include "engine/symbolic/simplifier.h"
#include "engine/symbolic/symbolic_errors.h"
#include "engine/symbolic/transform_source.h"
#include "engine/tree/function_table.h"
#include "engine/tree/node_codes.h"
#include "engine/values/value_bytes.h"

namespace kalmor {

namespace {

bool HasVariables(const TKaOperatorNode& node) {
    if (node.IsVariable())
        return true;
    for (const TKaOperatorNode* child : node.Children)
        if (child && HasVariables(*child))
            return true;
    return false;
}

// The value of a tree without variables; false for a tree with variables or an evaluation
// that fails.
bool ConstantValue(TKaOperatorNode& node, Extended& value) {
    if (HasVariables(node))
        return false;
    std::byte buffer[sizeof(Extended)] = {};
    try {
        node.Evaluate(buffer);
    } catch (const std::exception&) {
        return false;
    }
    if (!node.ErrorText.empty())
        return false;
    value = LoadValue<Extended>(buffer);
    return true;
}

bool IsMinusOne(TKaOperatorNode& node) {
    Extended value = 0.0L;
    return ConstantValue(node, value) && value == -1.0L;
}

// A tree without variables whose value is whole: 3, 1+2, -1 and 1/1 alike. A copy is
// evaluated, so the tree keeps its state.
bool IsWholeValue(const TKaOperatorNode& node) {
    if (HasVariables(node))
        return false;
    const NodePtr copy = node.Clone(nullptr);
    Extended value = 0.0L;
    return ConstantValue(*copy, value) && std::truncl(value) == value;
}

// Whether the slope of a linear substitution is 0: by its value, or, when it holds other
// variables (named constants such as Pi among them), by its simplified form, so that
// (1-1)*ln(Pi) is 0 and a is not.
bool IsZeroSlope(TKaOperatorNode& slope) {
    Extended value = 1.0L;
    if (!HasVariables(slope))
        return ConstantValue(slope, value) && value == 0.0L;
    TKaMathTreeFunction probe;
    probe.SetTree(slope.Clone(&probe.VarDepot()));
    Simplify(probe);
    return probe.Tree()->IsConstant() && probe.Tree()->LeafValue() == 0.0L;
}

// The rule routine with the variable and the store of one IntegrateTree call.
class TIntegrator {
  public:
    TIntegrator(std::string_view v, TKaVarDepot& depot) : V_(v), Depot_(depot) {}

    // Null when the rules find no antiderivative.
    NodePtr Integrate(const TKaOperatorNode& n) {
        const std::uint8_t dt = n.DataType;
        if (!n.ContainsVariable(V_))
            return RuleBinary(opMul, dt, Copy(n), TKaOperatorNode::CreateVariable(dt, V_, Depot_));
        switch (n.Code) {
        case nkVariable:
            return RuleBinary(opMul, dt, RuleConstant(dt, 0.5L),
                              RuleBinary(opPow, dt, Copy(n), RuleConstant(dt, 2.0L)));
        case opAdd: {
            NodePtr sum = TKaOperatorNode::Create(dt, opAdd);
            for (const TKaOperatorNode* term : n.Children) {
                NodePtr integral = Integrate(*term);
                if (!integral)
                    return nullptr;
                sum->AddChild(-1, std::move(integral));
            }
            return sum;
        }
        case opNeg: {
            NodePtr integral = Integrate(*n.Child(0));
            if (!integral)
                return nullptr;
            return RuleUnary(opNeg, dt, std::move(integral));
        }
        case opMul:
            return IntegrateProduct(n);
        case opDiv:
            return IntegrateQuotient(n);
        case opPow:
            return IntegratePower(n);
        default:
            return IntegrateFunction(n, FunctionRow(n.Code));
        }
    }

  private:
    static const TKaOperatorNode& U(const TKaOperatorNode& n) { return *n.Child(0); }

    NodePtr Copy(const TKaOperatorNode& node) { return node.Clone(&Depot_); }

    NodePtr Substitute(NodePtr outer, const TKaOperatorNode& inner) {
        return TKaMathIntegrator::LinearSubstitution(std::move(outer), inner, V_, Depot_);
    }

    // The antiderivative of an intermediate tree, which is destroyed afterwards.
    NodePtr IntegrateVia(NodePtr intermediate) { return Integrate(*intermediate); }

    // f(u) by the antiderivative rule of f's row.
    NodePtr IntegrateFunction(const TKaOperatorNode& n, const TKaFunctionRow& row) {
        if (row.Continuity == TKaContinuity::Piecewise)
            throw EKaFunctionNotStetic(FillMessage(MsgNotContinuous, {n.NodeText()}));
        const TKaAntiderivativeRule& rule = row.Antiderivative;
        switch (rule.What) {
        case TKaAntiderivativeRule::Substitute:
            return Substitute(RuleFromPattern(rule.Pattern, n.DataType, U(n), Depot_), U(n));
        case TKaAntiderivativeRule::NegatedSubstitute:
            return RuleUnary(
                opNeg, n.DataType,
                Substitute(RuleFromPattern(rule.Pattern, n.DataType, U(n), Depot_), U(n)));
        case TKaAntiderivativeRule::Via:
            return IntegrateVia(RuleFromPattern(rule.Pattern, n.DataType, U(n), Depot_));
        case TKaAntiderivativeRule::NoRule:
            break;
        }
        return nullptr;
    }

    NodePtr IntegrateProduct(const TKaOperatorNode& n) {
        int varying = -1;
        for (int i = 0; i < n.ChildCount(); ++i) {
            if (!n.Child(i)->ContainsVariable(V_))
                continue;
            if (varying >= 0)
                return nullptr;
            varying = i;
        }
        NodePtr product = TKaOperatorNode::Create(n.DataType, opMul);
        for (int i = 0; i < n.ChildCount(); ++i)
            if (i != varying)
                product->AddChild(-1, Copy(*n.Child(i)));
        NodePtr integral = Integrate(*n.Child(varying));
        if (!integral)
            return nullptr;
        product->AddChild(-1, std::move(integral));
        return product;
    }

    NodePtr IntegrateQuotient(const TKaOperatorNode& n) {
        for (int i = 1; i < n.ChildCount(); ++i)
            if (n.Child(i)->ContainsVariable(V_))
                return nullptr;
        NodePtr integral = Integrate(*n.Child(0));
        if (!integral)
            return nullptr;
        return RuleWithTail(n, std::move(integral), Depot_);
    }

    NodePtr IntegratePower(const TKaOperatorNode& n) {
        const std::uint8_t dt = n.DataType;
        // (b^e1)^e2 with e2 not whole is not b^(e1*e2): no rule for it. A constant e2 counts
        // by its value, whatever its form.
        for (int i = 2; i < n.ChildCount(); ++i)
            if (!IsWholeValue(*n.Child(i)))
                return nullptr;
        const TKaOperatorNode& b = *n.Child(0);
        bool exponentVaries = false;
        for (int i = 1; i < n.ChildCount(); ++i)
            exponentVaries = exponentVaries || n.Child(i)->ContainsVariable(V_);
        if (exponentVaries)
            return IntegrateVia(RuleUnary(
                fnExp, dt,
                RuleBinary(opMul, dt, RuleTailProduct(n, Depot_), RuleUnary(fnLn, dt, Copy(b)))));
        NodePtr e = RuleTailProduct(n, Depot_);
        // u^-1: the power formula would divide by zero.
        if (IsMinusOne(*e))
            return Substitute(RuleUnary(fnLn, dt, RuleUnary(fnAbs, dt, Copy(b))), b);
        NodePtr s = RuleBinary(opAdd, dt, std::move(e), RuleConstant(dt, 1.0L));
        NodePtr factor = RuleBinary(opDiv, dt, RuleConstant(dt, 1.0L), s->Clone(&Depot_));
        NodePtr power = RuleBinary(opPow, dt, Copy(b), std::move(s));
        return Substitute(RuleBinary(opMul, dt, std::move(factor), std::move(power)), b);
    }

    std::string_view V_;
    TKaVarDepot& Depot_;
};

} // namespace

TKaMathIntegrator::TKaMathIntegrator(TKaMathTreeFunction* function)
    : TKaFunctionCreator(function) {}

void TKaMathIntegrator::SetSourceFunction(TKaMathTreeFunction* source) {
    if (MathFunction)
        MathFunction->SetTree(nullptr);
    SourceFunction_ = source;
}

NodePtr TKaMathIntegrator::IntegrateTree(const TKaOperatorNode& root, std::string_view v,
                                         TKaVarDepot& depot) {
    TIntegrator integrator(v, depot);
    return integrator.Integrate(root);
}

NodePtr TKaMathIntegrator::LinearSubstitution(NodePtr outer, const TKaOperatorNode& inner,
                                              std::string_view v, TKaVarDepot& depot) {
    if (inner.IsVariable() && SameText(inner.NodeText(), v))
        return outer;
    NodePtr d = DeriveSubtree(inner, v, depot);
    // A derivative that is the constant 0 (an inner function such as x-x) cannot divide.
    if (d->ContainsVariable(v) || IsZeroSlope(*d))
        throw EKaMathIntegrator(std::string(MsgSubstitutionNotLinear));
    return TemplateToTree("{0}/{1}", std::move(outer), std::move(d), depot);
}

void TKaMathIntegrator::Execute() {
    if (!StartTransformation(SourceFunction_, *MathFunction, VarName, ErrorText,
                             MsgIntegratingFailed))
        return;
    ErrorText.clear();
    try {
        if (!SourceFunction_->Tree())
            throw EKaMathIntegrator(std::string(MsgIntegratingFailed));
        TKaMathTreeFunction work;
        work.Assign(*SourceFunction_);
        work.SetTree(IntegrateTree(*work.Tree(), VarName, work.VarDepot()));
        if (work.Tree()) {
            // Bound in the source's store: a variable the result introduces is created there.
            MathFunction->SetTree(work.Tree()->Clone(&SourceFunction_->VarDepot()));
        } else {
            MathFunction->SetTree(nullptr);
            ErrorText = MsgNoAntiderivative;
        }
    } catch (const std::exception&) {
        MathFunction->SetTree(nullptr);
        ErrorText = MsgIntegratingFailed;
    }
}

std::unique_ptr<TKaFunctionCreator>
TKaMathIntegrator::CreateCopy(TKaMathTreeFunction* function) const {
    auto copy = std::make_unique<TKaMathIntegrator>(function);
    copy->Shared = Shared;
    copy->SetSourceFunction(SourceFunction_);
    return copy;
}

} // namespace kalmor
