// The flattened evaluation of dtExtended trees. Each node kind is taken apart as its
// evaluation routine folds it: the first child gives the accumulator, every further child is
// combined with it from the left, with the same checks; whatever else a tree may hold is
// evaluated through its own routine.
#include "engine/tree/extended_program.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "engine/tree/extended_evaluation.h"
#include "engine/tree/extended_routines.h"
#include "engine/tree/function_table.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/operator_node.h"
#include "engine/values/block_extended.h"
#include "engine/values/data_type.h"

namespace kalmor {

enum class ExtendedProgram::StepKind : std::uint8_t {
    Load,        // acc = leaf
    LoadNegated, // acc = -leaf
    Push,        // stack ← acc
    Hold,        // held = acc: the memory stack's one-value form in a register
    AddLeaf,
    AddNegatedLeaf,
    AddPopped, // acc = popped + acc
    MulLeaf,
    MulNegatedLeaf,
    MulPopped,
    MulAddLeaves,       // acc = acc * leaf + second
    AddMulAddLeaves,    // acc = acc + (leaf * second + third)
    AddProductOfLeaves, // acc = acc + leaf * second
    MulSumOfLeaves,     // acc = acc * (leaf + second)
    DivBySumOfLeaves,   // acc = acc / (leaf + second)
    AddHeld,            // acc = held + acc
    MulHeld,
    DivHeld,
    DivLeaf,
    DivNegatedLeaf,
    DivPopped,
    PowLeaf,
    PowNegatedLeaf,
    PowPopped,
    Negate,
    Square, // acc * acc: x^2 and sqr(x)
    Cube,   // acc * acc * acc: x^3
    SquareRoot,
    Absolute,
    Function,
    Node, // acc = the node's own evaluation
    // Leaves read cheaply (ReadLeavesCheaply): v the variable in its register, d a double.
    LoadVar,            // acc = v
    MulVarAddDouble,    // acc = acc * v + d
    AddDoubleVarDouble, // acc = acc + (d * v + second d)
    AddDoubleTimesVar,  // acc = acc + d * v
    MulVarPlusDouble,   // acc = acc * (v + d)
    AddDouble,          // acc = acc + d
    MulDouble,          // acc = acc * d
    DivVarPlusDouble,   // acc = acc / (v + d)
};

namespace {

bool IsLeafOperand(const TKaOperatorNode& node) { return node.Data != nullptr; }

bool IsNegatedLeaf(const TKaOperatorNode& node) {
    return node.ExtendedRoutine == ExtendedNegationValue && node.Children.size() == 1 &&
           node.Children[0] != nullptr && IsLeafOperand(*node.Children[0]);
}

// Whether the program can stand in for the subtree: every node dtExtended, no random
// numbers, no leaf carrying a text (the evaluation would pass it on).
bool Flattenable(const TKaOperatorNode& node) {
    if (node.DataType != dtExtended || node.ExtendedRoutine == nullptr ||
        DrawsRandomNumbers(node.Code))
        return false;
    if (IsLeafOperand(node) && !node.ErrorText.empty())
        return false;
    for (const TKaOperatorNode* child : node.Children)
        if (child != nullptr && !Flattenable(*child))
            return false;
    return true;
}

// Every child present: the folds' refusal of a missing operand is left to the node itself.
bool HasAllOperands(const TKaOperatorNode& node) {
    if (node.Children.empty())
        return false;
    for (const TKaOperatorNode* child : node.Children)
        if (child == nullptr)
            return false;
    return true;
}

} // namespace

inline Extended ExtendedProgram::LeafValue(const Step& step) {
    return ReadBlockExtended(step.Leaf);
}

namespace {
// A constant ReadLeavesCheaply keeps as a double.
inline Extended DoubleAt(const std::byte* block) {
    double d;
    std::memcpy(&d, block, sizeof d);
    return d;
}
} // namespace

void ExtendedProgram::ReadLeavesCheaply() {
    // The constants exact as doubles, bit for bit (a NaN's payload stays in ten bytes), and
    // where each of them is kept as one.
    std::vector<std::pair<const std::byte*, const std::byte*>> doubles;
    std::vector<const std::byte*> constants;
    for (const Extended& c : *Constants_) {
        const auto* block = reinterpret_cast<const std::byte*>(&c);
        constants.push_back(block);
        const Extended back = static_cast<double>(c);
        if (std::memcmp(&back, &c, 10) == 0) {
            Doubles_->push_back(static_cast<double>(c));
            doubles.emplace_back(block, reinterpret_cast<const std::byte*>(&Doubles_->back()));
        }
    }
    std::sort(constants.begin(), constants.end());
    std::sort(doubles.begin(), doubles.end());
    const auto asDouble = [&doubles](const std::byte* block) -> const std::byte* {
        const auto at =
            std::lower_bound(doubles.begin(), doubles.end(),
                             std::make_pair(block, static_cast<const std::byte*>(nullptr)));
        return at != doubles.end() && at->first == block ? at->second : nullptr;
    };
    // The variable read most often; a subtree evaluated node by node could change a variable
    // meanwhile, so a program with one reads every variable where it is kept.
    std::vector<std::pair<const std::byte*, int>> reads;
    for (const Step& step : Steps_) {
        for (const std::byte* block : {step.Leaf, step.Second, step.Third}) {
            if (block == nullptr || std::binary_search(constants.begin(), constants.end(), block))
                continue;
            const auto at = std::find_if(reads.begin(), reads.end(),
                                         [block](const auto& r) { return r.first == block; });
            if (at == reads.end())
                reads.emplace_back(block, 1);
            else
                ++at->second;
        }
    }
    Var_ = nullptr;
    if (!NodeSteps_ && !reads.empty())
        Var_ = std::max_element(reads.begin(), reads.end(), [](const auto& l, const auto& r) {
                   return l.second < r.second;
               })->first;
    const auto isVar = [this](const std::byte* block) { return Var_ != nullptr && block == Var_; };
    for (Step& step : Steps_) {
        const std::byte* leafDouble = asDouble(step.Leaf);
        const std::byte* secondDouble = asDouble(step.Second);
        // Sums and products of two values are the same either way round, bit for bit.
        const std::byte* otherDouble = isVar(step.Leaf)     ? secondDouble
                                       : isVar(step.Second) ? leafDouble
                                                            : nullptr;
        switch (step.Kind) {
        case StepKind::Load:
            if (isVar(step.Leaf))
                step.Kind = StepKind::LoadVar;
            break;
        case StepKind::AddLeaf:
        case StepKind::MulLeaf:
            if (leafDouble != nullptr) {
                step.Kind =
                    step.Kind == StepKind::AddLeaf ? StepKind::AddDouble : StepKind::MulDouble;
                step.Leaf = leafDouble;
            }
            break;
        case StepKind::MulAddLeaves:
            if (isVar(step.Leaf) && secondDouble != nullptr)
                step = {StepKind::MulVarAddDouble, 0, secondDouble};
            break;
        case StepKind::AddMulAddLeaves:
            if (otherDouble != nullptr && asDouble(step.Third) != nullptr)
                step = {StepKind::AddDoubleVarDouble, 0, otherDouble, nullptr,
                        asDouble(step.Third)};
            break;
        case StepKind::AddProductOfLeaves:
        case StepKind::MulSumOfLeaves:
        case StepKind::DivBySumOfLeaves:
            if (otherDouble != nullptr)
                step = {step.Kind == StepKind::AddProductOfLeaves ? StepKind::AddDoubleTimesVar
                        : step.Kind == StepKind::MulSumOfLeaves   ? StepKind::MulVarPlusDouble
                                                                  : StepKind::DivVarPlusDouble,
                        0, otherDouble};
            break;
        default:
            break;
        }
    }
}

const std::byte* ExtendedProgram::LeafBlock(const TKaOperatorNode& leaf, bool negated) {
    if (!leaf.IsConstant())
        return leaf.Data; // a variable's value, read where it is kept
    // Constants side by side, away from their nodes; the store never moves what it holds.
    const Extended value = ReadBlockExtended(leaf.Data);
    Constants_->push_back(negated ? -value : value);
    return reinterpret_cast<const std::byte*>(&Constants_->back());
}

void ExtendedProgram::Clear() {
    Constants_.reset();
    Doubles_.reset();
    Var_ = nullptr;
    Steps_.clear();
    Stack_.reset();
    StackSize_ = 0;
    NodeSteps_ = false;
}

void ExtendedProgram::Build(TKaOperatorNode& root) {
    Clear();
    if (!Flattenable(root))
        return;
    try {
        Constants_.emplace();
        Doubles_.emplace();
        Append(root, 0);
        JoinSteps();
        for (const Step& step : Steps_)
            NodeSteps_ = NodeSteps_ || step.Kind == StepKind::Node;
        ReadLeavesCheaply();
        if (StackSize_ > 0)
            Stack_ = std::make_unique<Extended[]>(StackSize_);
    } catch (const std::bad_alloc&) {
        Clear(); // the tree alone evaluates as well
    }
}

// The steps of a fold by their operand: a leaf, a negated leaf, a value computed on the memory
// stack or one computed beside a held value (a power has none of the last kind).
struct ExtendedProgram::Fold {
    TKaExtendedRoutine Routine;
    StepKind Leaf, NegatedLeaf, Popped, Held;
};

bool ExtendedProgram::LeavesHeldAlone(std::size_t from) const {
    // A held value lives in a register: the steps computed beside it may neither hold one
    // themselves nor call out (a call clobbers every register).
    for (std::size_t i = from; i < Steps_.size(); ++i) {
        switch (Steps_[i].Kind) {
        case StepKind::Hold:
        case StepKind::PowLeaf:
        case StepKind::PowNegatedLeaf:
        case StepKind::PowPopped:
        case StepKind::Function:
        case StepKind::Node:
            return false;
        default:
            break;
        }
    }
    return true;
}

void ExtendedProgram::JoinSteps() {
    std::size_t kept = 0;
    const std::size_t count = Steps_.size();
    const auto kindAt = [this, count](std::size_t i) {
        return i < count ? Steps_[i].Kind : StepKind::Node;
    };
    for (std::size_t i = 0; i < count; ++i) {
        Step step = Steps_[i];
        // An operand of two leaves computed beside the held accumulator: held + leaf·leaf is
        // acc + leaf·leaf, and so on.
        const StepKind joined =
            step.Kind != StepKind::Hold || kindAt(i + 1) != StepKind::Load ? StepKind::Hold
            : kindAt(i + 2) == StepKind::MulLeaf && kindAt(i + 3) == StepKind::AddHeld
                ? StepKind::AddProductOfLeaves
            : kindAt(i + 2) == StepKind::AddLeaf && kindAt(i + 3) == StepKind::MulHeld
                ? StepKind::MulSumOfLeaves
            : kindAt(i + 2) == StepKind::AddLeaf && kindAt(i + 3) == StepKind::DivHeld
                ? StepKind::DivBySumOfLeaves
                : StepKind::Hold;
        if (joined != StepKind::Hold) {
            step = {joined, 0, Steps_[i + 1].Leaf, nullptr, Steps_[i + 2].Leaf};
            i += 3;
        } else if (step.Kind == StepKind::MulLeaf && kindAt(i + 1) == StepKind::AddLeaf) {
            step.Kind = StepKind::MulAddLeaves;
            step.Second = Steps_[++i].Leaf;
        }
        Steps_[kept++] = step;
    }
    Steps_.resize(kept);
    // A sum's operand a·b + c computed beside the held accumulator: held + (a·b + c) is
    // acc + (a·b + c), as the addition is commutative.
    kept = 0;
    const std::size_t joinedCount = Steps_.size();
    for (std::size_t i = 0; i < joinedCount; ++i) {
        Step step = Steps_[i];
        if (step.Kind == StepKind::Hold && i + 3 < joinedCount &&
            Steps_[i + 1].Kind == StepKind::Load && Steps_[i + 2].Kind == StepKind::MulAddLeaves &&
            Steps_[i + 3].Kind == StepKind::AddHeld) {
            step = {StepKind::AddMulAddLeaves, 0, Steps_[i + 1].Leaf, nullptr, Steps_[i + 2].Leaf,
                    Steps_[i + 2].Second};
            i += 3;
        }
        Steps_[kept++] = step;
    }
    Steps_.resize(kept);
}

void ExtendedProgram::AppendOperand(TKaOperatorNode& child, std::size_t depth, const Fold& fold) {
    if (fold.Leaf == StepKind::PowLeaf && child.IsConstant()) {
        // Squares and cubes as the power computes them, without a call.
        const Extended exponent = ReadBlockExtended(child.Data);
        if (exponent == 2.0L || exponent == 3.0L) {
            Steps_.push_back(
                {exponent == 2.0L ? StepKind::Square : StepKind::Cube, 0, nullptr, nullptr});
            return;
        }
    }
    if (IsLeafOperand(child)) {
        Steps_.push_back({fold.Leaf, 0, LeafBlock(child, false), nullptr});
    } else if (IsNegatedLeaf(child)) {
        const TKaOperatorNode& operand = *child.Children[0];
        // A constant is kept negated (negation is exact), so its step is the plain one.
        Steps_.push_back({operand.IsConstant() ? fold.Leaf : fold.NegatedLeaf, 0,
                          LeafBlock(operand, operand.IsConstant()), nullptr});
    } else {
        const std::size_t saved = Steps_.size();
        Steps_.push_back({StepKind::Push, 0, nullptr, nullptr});
        if (depth + 1 > StackSize_)
            StackSize_ = depth + 1;
        Append(child, depth + 1);
        // The accumulator is held in a register instead where nothing computed beside it
        // needs the register.
        const bool held = fold.Held != fold.Popped && LeavesHeldAlone(saved + 1);
        Steps_[saved].Kind = held ? StepKind::Hold : StepKind::Push;
        Steps_.push_back({held ? fold.Held : fold.Popped, 0, nullptr, nullptr});
    }
}

void ExtendedProgram::Append(TKaOperatorNode& node, std::size_t depth) {
    const TKaExtendedRoutine routine = node.ExtendedRoutine;
    if (IsLeafOperand(node)) {
        Steps_.push_back({StepKind::Load, 0, LeafBlock(node, false), nullptr});
        return;
    }
    if (IsNegatedLeaf(node)) {
        const TKaOperatorNode& operand = *node.Children[0];
        Steps_.push_back({operand.IsConstant() ? StepKind::Load : StepKind::LoadNegated, 0,
                          LeafBlock(operand, operand.IsConstant()), nullptr});
        return;
    }
    static constexpr Fold folds[] = {
        {ExtendedSumValue, StepKind::AddLeaf, StepKind::AddNegatedLeaf, StepKind::AddPopped,
         StepKind::AddHeld},
        {ExtendedProductValue, StepKind::MulLeaf, StepKind::MulNegatedLeaf, StepKind::MulPopped,
         StepKind::MulHeld},
        {ExtendedQuotientValue, StepKind::DivLeaf, StepKind::DivNegatedLeaf, StepKind::DivPopped,
         StepKind::DivHeld},
        {ExtendedPowerValue, StepKind::PowLeaf, StepKind::PowNegatedLeaf, StepKind::PowPopped,
         StepKind::PowPopped},
    };
    if (HasAllOperands(node)) {
        for (const Fold& fold : folds) {
            if (routine != fold.Routine)
                continue;
            Append(*node.Children[0], depth);
            for (std::size_t i = 1; i < node.Children.size(); ++i)
                AppendOperand(*node.Children[i], depth, fold);
            return;
        }
        if (routine == ExtendedNegationValue && node.Children.size() == 1) {
            Append(*node.Children[0], depth);
            Steps_.push_back({StepKind::Negate, 0, nullptr, nullptr});
            return;
        }
        if (routine == ExtendedFunctionNodeValue) {
            Append(*node.Children[0], depth);
            StepKind kind = StepKind::Function;
            if (node.Code == fnSqr)
                kind = StepKind::Square;
            else if (node.Code == fnSqrt)
                kind = StepKind::SquareRoot;
            else if (node.Code == fnAbs)
                kind = StepKind::Absolute;
            Steps_.push_back({kind, node.Code, nullptr, nullptr});
            return;
        }
    }
    Steps_.push_back({StepKind::Node, 0, nullptr, &node});
}

// The folds check every result for overflow. A value that is not finite stays so through
// sums, products, negations, squares, roots, absolute values and divisions by a finite leaf,
// so the run checks only where it could be lost: before a value is divided by, before a call,
// and at the end. No check failing thus means no intermediate value was an overflow.
bool ExtendedProgram::Run(Extended& value) const {
    bool refused = false;
    return !Steps_.empty() &&
           RunSteps(Var_ != nullptr ? ReadBlockExtended(Var_) : 0.0L, value, refused);
}

// The steps' loop, inlined into Run, RunAt and RunEach. refused is set where a step fails as
// the node-by-node evaluation fails too: a function or power refusing its argument, a division
// by zero, a subtree's own error; a value that left the range leaves it alone.
[[gnu::always_inline]] inline bool ExtendedProgram::RunSteps(Extended var, Extended& value,
                                                             bool& refused) const {
    Extended* top = Stack_.get();
    const Step* const end = Steps_.data() + Steps_.size();
    // acc stays in a register: no value is held across a call (a call step takes acc and
    // gives the new one back).
    Extended acc = 0.0L;
    Extended held = 0.0L;
    // var is read again after a call too, which clobbers every register: so it need not
    // survive one, and the compiler keeps it in a register.
    static constexpr Extended NoVariable = 0.0L;
    const std::byte* const varBlock =
        Var_ != nullptr ? Var_ : reinterpret_cast<const std::byte*>(&NoVariable);
    for (const Step* step = Steps_.data(); step != end; ++step) {
        // The most frequent steps are told apart first by plain tests: the branches predict
        // the shape of a formula far better than one jump through a table (built without
        // tables for that reason).
        const StepKind kind = step->Kind;
        if (kind == StepKind::MulVarAddDouble) {
            acc = acc * var + DoubleAt(step->Leaf);
            continue;
        }
        if (kind == StepKind::AddDoubleVarDouble) {
            acc = acc + (DoubleAt(step->Leaf) * var + DoubleAt(step->Second));
            continue;
        }
        if (kind == StepKind::MulVarPlusDouble) {
            acc = acc * (var + DoubleAt(step->Leaf));
            continue;
        }
        if (kind == StepKind::LoadVar) {
            acc = var;
            continue;
        }
        if (kind == StepKind::AddDoubleTimesVar) {
            acc = acc + DoubleAt(step->Leaf) * var;
            continue;
        }
        if (kind == StepKind::AddDouble) {
            acc = acc + DoubleAt(step->Leaf);
            continue;
        }
        if (kind == StepKind::MulDouble) {
            acc = acc * DoubleAt(step->Leaf);
            continue;
        }
        if (kind == StepKind::MulAddLeaves) {
            acc = acc * LeafValue(*step) + ReadBlockExtended(step->Second);
            continue;
        }
        if (kind == StepKind::AddMulAddLeaves) {
            acc = acc + (LeafValue(*step) * ReadBlockExtended(step->Second) +
                         ReadBlockExtended(step->Third));
            continue;
        }
        if (kind == StepKind::AddProductOfLeaves) {
            acc = acc + LeafValue(*step) * ReadBlockExtended(step->Second);
            continue;
        }
        if (kind == StepKind::Load) {
            acc = LeafValue(*step);
            continue;
        }
        if (kind == StepKind::MulLeaf) {
            acc = acc * LeafValue(*step);
            continue;
        }
        if (kind == StepKind::AddLeaf) {
            acc = acc + LeafValue(*step);
            continue;
        }
        if (kind == StepKind::MulSumOfLeaves) {
            acc = acc * (LeafValue(*step) + ReadBlockExtended(step->Second));
            continue;
        }
        if (kind == StepKind::Hold) {
            held = acc;
            continue;
        }
        if (kind == StepKind::MulHeld) {
            acc = held * acc;
            continue;
        }
        if (kind == StepKind::AddHeld) {
            acc = held + acc;
            continue;
        }
        if (kind == StepKind::Push) {
            *top++ = acc;
            continue;
        }
        if (kind == StepKind::AddPopped) {
            acc = *--top + acc;
            continue;
        }
        if (kind == StepKind::MulPopped) {
            acc = *--top * acc;
            continue;
        }
        switch (kind) {
        case StepKind::LoadVar:
        case StepKind::MulVarAddDouble:
        case StepKind::AddDoubleVarDouble:
        case StepKind::AddDoubleTimesVar:
        case StepKind::MulVarPlusDouble:
        case StepKind::AddDouble:
        case StepKind::MulDouble:
            break; // above
        case StepKind::MulAddLeaves:
        case StepKind::AddMulAddLeaves:
        case StepKind::AddProductOfLeaves:
        case StepKind::Load:
        case StepKind::MulLeaf:
        case StepKind::AddLeaf:
        case StepKind::Push:
        case StepKind::Hold:
        case StepKind::AddHeld:
        case StepKind::MulHeld:
        case StepKind::AddPopped:
        case StepKind::MulPopped:
            break; // above
        case StepKind::MulSumOfLeaves:
            break; // above
        case StepKind::DivHeld:
            if (acc == 0.0L || !IsFiniteValue(acc)) [[unlikely]] {
                refused = acc == 0.0L;
                return false;
            }
            acc = held / acc;
            break;
        case StepKind::DivVarPlusDouble: {
            const Extended divisor = var + DoubleAt(step->Leaf);
            if (divisor == 0.0L || !IsFiniteValue(divisor)) [[unlikely]] {
                refused = divisor == 0.0L;
                return false;
            }
            acc = acc / divisor;
            break;
        }
        case StepKind::DivBySumOfLeaves: {
            const Extended divisor = LeafValue(*step) + ReadBlockExtended(step->Second);
            if (divisor == 0.0L || !IsFiniteValue(divisor)) [[unlikely]] {
                refused = divisor == 0.0L;
                return false;
            }
            acc = acc / divisor;
            break;
        }
        case StepKind::LoadNegated:
            acc = -LeafValue(*step);
            break;
        case StepKind::AddNegatedLeaf:
            acc = acc + -LeafValue(*step);
            break;
        case StepKind::MulNegatedLeaf:
            acc = acc * -LeafValue(*step);
            break;
        case StepKind::DivLeaf:
        case StepKind::DivNegatedLeaf: {
            const Extended b =
                step->Kind == StepKind::DivLeaf ? LeafValue(*step) : -LeafValue(*step);
            if (b == 0.0L || !IsFiniteValue(b)) [[unlikely]] {
                refused = b == 0.0L;
                return false;
            }
            acc = acc / b;
            break;
        }
        case StepKind::DivPopped:
            if (acc == 0.0L || !IsFiniteValue(acc)) [[unlikely]] {
                refused = acc == 0.0L;
                return false;
            }
            acc = *--top / acc;
            break;
        case StepKind::Negate:
            acc = -acc;
            break;
        case StepKind::Square:
            acc = acc * acc;
            break;
        case StepKind::Cube:
            acc = acc * acc * acc;
            break;
        case StepKind::SquareRoot:
            // The function refuses negative numbers and NaN.
            if (!(acc >= 0.0L)) [[unlikely]] {
                refused = acc < 0.0L;
                return false;
            }
            acc = std::sqrt(acc);
            break;
        case StepKind::Absolute:
            acc = std::fabs(acc);
            break;
        case StepKind::Function:
            // Called from here: a value handed to a call goes through memory, once.
            if (!IsFiniteValue(acc)) [[unlikely]]
                return false;
            if (RefusesArgument(step->Code, acc)) [[unlikely]] {
                refused = true;
                return false;
            }
            try {
                acc = ExtendedFunctionValue(step->Code, acc);
            } catch (...) {
                refused = true;
                return false;
            }
            held = 0.0L;
            var = ReadBlockExtended(varBlock);
            break;
        case StepKind::PowLeaf:
        case StepKind::PowNegatedLeaf:
        case StepKind::PowPopped: {
            if (!IsFiniteValue(acc)) [[unlikely]]
                return false;
            Extended base = acc;
            Extended exponent = 0.0L;
            if (kind == StepKind::PowPopped) {
                base = *--top;
                exponent = acc;
                if (!IsFiniteValue(base)) [[unlikely]]
                    return false;
            } else {
                exponent = kind == StepKind::PowLeaf ? LeafValue(*step) : -LeafValue(*step);
            }
            try {
                if (!ExtendedPower(base, exponent)) {
                    refused = true;
                    return false;
                }
            } catch (...) {
                refused = true;
                return false;
            }
            acc = base;
            held = 0.0L;
            var = ReadBlockExtended(varBlock);
            break;
        }
        default: {
            if (!IsFiniteValue(acc)) [[unlikely]]
                return false;
            bool failed = false;
            acc = RunNode(*step, failed);
            if (failed) {
                refused = true;
                return false;
            }
            held = 0.0L; // nothing is held across a call, so held need not survive it
            var = ReadBlockExtended(varBlock);
            break;
        }
        }
    }
    if (!IsFiniteValue(acc)) [[unlikely]]
        return false;
    value = acc;
    return true;
}

std::size_t ExtendedProgram::RunAt(std::byte* slot, const Extended* points, Extended* values,
                                   std::size_t count) const {
    if (Steps_.empty())
        return 0;
    bool refused = false;
    // Where the register's variable is slot's, the point itself is its value: the run does
    // not wait for the store.
    const bool direct = Var_ == slot;
    for (std::size_t i = 0; i < count; ++i) {
        WriteBlockExtended(slot, points[i]);
        const Extended var = direct ? points[i] : Var_ != nullptr ? ReadBlockExtended(Var_) : 0.0L;
        if (!RunSteps(var, values[i], refused))
            return i;
    }
    return count;
}

void ExtendedProgram::RunEach(std::byte* slot, const Extended* points, Extended* values,
                              PointRun* runs, std::size_t count) const {
    const bool direct = Var_ == slot;
    for (std::size_t i = 0; i < count; ++i) {
        WriteBlockExtended(slot, points[i]);
        const Extended var = direct ? points[i] : Var_ != nullptr ? ReadBlockExtended(Var_) : 0.0L;
        bool refused = false;
        if (RunSteps(var, values[i], refused)) [[likely]] {
            runs[i] = PointRun::Value;
        } else {
            values[i] = 0.0L;
            runs[i] = refused ? PointRun::Refused : PointRun::Unknown;
        }
    }
}

// A Node step: the subtree's own evaluation.
Extended ExtendedProgram::RunNode(const Step& step, bool& failed) noexcept {
    try {
        const Extended result = step.Node->ExtendedRoutine(*step.Node);
        failed = !step.Node->ErrorText.empty();
        return result;
    } catch (...) {
        failed = true;
        return 0.0L;
    }
}

} // namespace kalmor
