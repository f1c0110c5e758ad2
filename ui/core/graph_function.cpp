// The formula a graph shows: a private copy evaluated at many points, its symbolic derivatives
// and the parts of its tree where it may jump.
#include "ui/core/graph_function.h"

#include <cmath>
#include <exception>
#include <limits>
#include <numbers>

#include "engine/functions/tree_function.h"
#include "engine/symbolic/differencer.h"
#include "engine/symbolic/simplifier.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/operator_node.h"
#include "engine/values/block_extended.h"
#include "engine/values/data_type.h"
#include "engine/values/single_variable.h"
#include "engine/values/var_depot.h"

namespace kalmor {

namespace {

// More watched parts cost more than they find: the values catch the rest.
constexpr std::size_t MaxWatches = 12;
// Derivatives beyond this many nodes are not worth their evaluation.
constexpr std::int64_t MaxDerivativeNodes = 20000;

} // namespace

// One tree in a store of its own, evaluated with the variable written in place.
struct GraphFunction::Evaluator {
    TKaMathTreeFunction Function;
    // Points at the variable's value inside Function's own store and owns nothing. A memberwise
    // copy of the evaluator would still write into the original's variable.
    std::byte* Slot = nullptr;
    int Index = -1;

    // A copy of source's store holding root (a copy of source's own tree when root is null).
    Evaluator(TKaMathTreeFunction& source, const TKaOperatorNode* root, std::string_view variable) {
        // The order matters: the store is copied first, a given root is then cloned into that
        // store, and only after the variable is declared can its index and slot be looked up.
        Function.Assign(source);
        Function.SetCreator(nullptr);
        if (root != nullptr)
            Function.SetTree(root->Clone(&Function.VarDepot()));
        Function.DeclareVariable(variable);
        Index = Function.VariableIndex(variable);
        TKaSingleVariable* stored = Function.VarDepot().VariableAt(Index);
        // A variable stored as another type leaves Slot null, and evaluation then goes through
        // SetVariableValue.
        if (stored != nullptr && stored->DataType() == dtExtended)
            Slot = stored->Value();
    }

    bool Defined() const { return Function.Tree() != nullptr; }

    std::optional<Extended> At(Extended x) {
        if (!Defined())
            return std::nullopt;
        if (Slot != nullptr)
            WriteBlockExtended(Slot, x);
        else
            Function.SetVariableValue(Index, x);
        Function.Evaluate();
        // Success is judged by the error text after the evaluation; Value counts only when that
        // text is empty.
        if (!Function.ErrorText.empty())
            return std::nullopt;
        return Function.Value;
    }

    // EvaluateAt handles a run of leading points and returns its length. The point where it stops
    // goes through At, then the next run begins. With five points and a first run of 2, index 2 is
    // done singly and the batch resumes at 3. Each pass advances by at least one point, so the
    // loop ends even when each run is 0.
    void AtMany(const Extended* points, Extended* values, std::uint8_t* defined, std::size_t n) {
        std::size_t done = 0;
        while (done < n) {
            const std::size_t run =
                Slot != nullptr && Defined()
                    ? Function.EvaluateAt(Slot, points + done, values + done, n - done)
                    : 0;
            for (std::size_t i = done; i < done + run; ++i)
                defined[i] = 1;
            done += run;
            if (done < n) {
                const std::optional<Extended> value = At(points[done]);
                // An undefined point gets the value 0, so callers must look at defined before
                // using it.
                values[done] = value.value_or(0.0L);
                defined[done] = value ? 1 : 0;
                ++done;
            }
        }
    }
};

// A part of the formula with an evaluator of its own and the rule that sorts its values into
// classes.
struct GraphFunction::Watch {
    Evaluator Part;
    GraphWatchKind Kind;
    Watch(TKaMathTreeFunction& source, const TKaOperatorNode& root, std::string_view variable,
          GraphWatchKind kind)
        : Part(source, &root, variable), Kind(kind) {}
};

GraphFunction::GraphFunction(TKaMathTreeFunction& source, std::string_view variable)
    : Variable_(variable), Main_(std::make_unique<Evaluator>(source, nullptr, variable)) {
    // Without a tree there is nothing to derive or watch, and CollectWatches dereferences the
    // tree.
    if (!Main_->Defined())
        return;
    // The first evaluation builds the flattened form the evaluation of many points runs.
    Main_->At(0.0L);
    // Each order is derived from the simplified tree of the order before it.
    TKaMathTreeFunction* previous = &Main_->Function;
    for (int order = 0; order < 3; ++order) {
        try {
            TKaVarDepot& depot = previous->VarDepot();
            // The size is determined before the derivative is built. Leaving the loop also gives
            // up the higher orders, which would need this one; the orders already stored stay
            // usable.
            if (DerivativeSize(*previous->Tree(), Variable_, depot) > MaxDerivativeNodes)
                break;
            NodePtr derived = DeriveSubtree(*previous->Tree(), Variable_, depot);
            // The evaluator clones the derived tree into its own store, so derived may be released
            // at the end of the pass.
            auto next = std::make_unique<Evaluator>(*previous, derived.get(), Variable_);
            Simplify(next->Function);
            // This must follow Simplify so that the evaluation is prepared for the simplified
            // tree. The result is ignored, so 0 need not lie in the domain.
            next->At(0.0L);
            // Moving the pointer leaves the evaluator where it is, so the address taken next stays
            // valid for the following pass.
            Derivatives_[order] = std::move(next);
            previous = &Derivatives_[order]->Function;
        } catch (const std::exception&) {
            break; // piecewise functions have no symbolic derivative
        }
    }
    CollectWatches();
}

GraphFunction::~GraphFunction() = default;

std::optional<Extended> GraphFunction::ValueAt(Extended x) { return Main_->At(x); }

std::string GraphFunction::ErrorAt(Extended x) {
    // Evaluates anew, because ErrorText belongs to the latest evaluation, which may have been at
    // another x.
    if (Main_->At(x))
        return {};
    return Main_->Function.ErrorText;
}

void GraphFunction::ValuesAt(const Extended* points, Extended* values, std::uint8_t* defined,
                             std::size_t n) {
    Main_->AtMany(points, values, defined, n);
}

// Orders 1 to 3 map to the indices 0 to 2; other orders are refused before the array is read.
bool GraphFunction::HasDerivative(int order) const {
    return order >= 1 && order <= 3 && Derivatives_[order - 1] != nullptr;
}

std::optional<Extended> GraphFunction::DerivativeAt(int order, Extended x) {
    if (!HasDerivative(order))
        return std::nullopt;
    return Derivatives_[order - 1]->At(x);
}

void GraphFunction::CollectWatches() {
    std::vector<std::pair<const TKaOperatorNode*, GraphWatchKind>> found;
    // The lambda receives itself as self in order to recurse. It notes a node's part before
    // visiting its children, so outer parts come first when the limit cuts the list.
    const auto visit = [&](const auto& self, const TKaOperatorNode& node) -> void {
        // A subtree without the variable is constant over x and can be skipped whole.
        if (!node.ContainsVariable(Variable_))
            return;
        const auto watch = [&](int child, GraphWatchKind kind) {
            if (child < node.ChildCount() && node.Child(child) != nullptr &&
                node.Child(child)->ContainsVariable(Variable_))
                found.emplace_back(node.Child(child), kind);
        };
        switch (node.Code) {
        // The denominator's sign shows a pole: in 1/(x - 2) the watched part x - 2 goes from
        // negative through 0 to positive.
        case opDiv:
            watch(1, GraphWatchKind::Sign);
            break;
        case opPow:
        case fnLn:
        case fnLog:
        case fnLd:
        case fnCoth:
        case fnSgn:
        case fnZero:
        case fnHeav:
        case fnPhase:
            watch(0, GraphWatchKind::Sign);
            break;
        case fnTan:
            watch(0, GraphWatchKind::Tan);
            break;
        case fnCot:
            watch(0, GraphWatchKind::Cot);
            break;
        case fnTrunc:
        case fnFrac:
        case fnCeil:
        case fnFloor:
        case opFact:
            watch(0, GraphWatchKind::Whole);
            break;
        case fnRound:
            watch(0, GraphWatchKind::Round);
            break;
        default:
            break;
        }
        // Children are visited even when the node itself is watched, so 1/ln(x) yields both ln(x)
        // and x.
        for (const TKaOperatorNode* child : node.Children)
            if (child != nullptr)
                self(self, *child);
    };
    visit(visit, *Main_->Function.Tree());
    // The parts are collected first and copied afterwards, each into a store of its own.
    for (const auto& [node, kind] : found) {
        if (Watches_.size() >= MaxWatches)
            break;
        try {
            Watches_.push_back(std::make_unique<Watch>(Main_->Function, *node, Variable_, kind));
            Watches_.back()->Part.At(0.0L);
        } catch (const std::exception&) {
            // The watches built so far are kept.
            break;
        }
    }
}

namespace {

// Maps a part's value to the number of the stretch it lies in. Different classes at two points
// show that the part has crossed a boundary between them.
Extended ClassOf(GraphWatchKind kind, Extended u) {
    constexpr Extended pi = std::numbers::pi_v<Extended>;
    switch (kind) {
    case GraphWatchKind::Sign:
        return u > 0.0L ? 1.0L : (u < 0.0L ? -1.0L : 0.0L);
    case GraphWatchKind::Whole:
        return std::floor(u);
    case GraphWatchKind::Round:
        // The boundaries lie at the halves: 2.4 gives 2 and 2.5 gives 3.
        return std::floor(u + 0.5L);
    case GraphWatchKind::Tan:
        // The tangent has its poles at pi/2 plus multiples of pi, so the shift puts the class
        // borders there: u = 1 gives -1 and u = 2 gives 0.
        return std::floor((u - pi / 2) / pi);
    case GraphWatchKind::Cot:
        // The cotangent's poles are the multiples of pi: u = 3 gives 0 and u = 4 gives 1.
        return std::floor(u / pi);
    }
    return 0.0L;
}

} // namespace

// Infinity equals itself, unlike NaN, and differs from every finite class, so undefined points can
// be compared like the others.
Extended GraphFunction::UndefinedClass() { return std::numeric_limits<Extended>::infinity(); }

std::optional<Extended> GraphFunction::WatchClassAt(std::size_t index, Extended x) {
    // The index is not checked and must be below the number of watches.
    Watch& watch = *Watches_[index];
    const std::optional<Extended> u = watch.Part.At(x);
    if (!u)
        return std::nullopt;
    return ClassOf(watch.Kind, *u);
}

void GraphFunction::WatchClassesAt(std::size_t index, const Extended* points, Extended* classes,
                                   std::size_t n) {
    Watch& watch = *Watches_[index];
    std::vector<std::uint8_t> defined(n);
    // The array classes first receives the part's values and is then overwritten in place.
    // Undefined points need their own class, since the 0 that AtMany stores for them would pass
    // for a real value.
    watch.Part.AtMany(points, classes, defined.data(), n);
    for (std::size_t i = 0; i < n; ++i)
        classes[i] = defined[i] ? ClassOf(watch.Kind, classes[i]) : UndefinedClass();
}

} // namespace kalmor
