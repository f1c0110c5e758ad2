// The watch list of a formula.
#include "curve/curve_watches.h"

#include <cmath>

#include "curve/curve_numerics.h"
#include "engine/functions/tree_function.h"
#include "engine/symbolic/rule_nodes.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/operator_node.h"
#include "engine/values/data_type.h"

namespace kalmor {

namespace {

// True for constants such as 0 and 3, false for -2, 2.5 and any exponent that is not a plain
// constant.
bool IsNaturalConstant(const TKaOperatorNode& node) {
    if (!node.IsConstant())
        return false;
    const Extended v = node.LeafValue();
    return v >= 0.0L && v == std::floor(v);
}

// The places of node's watched child (its index in child), or nothing watched.
bool PlacesOf(const TKaOperatorNode& node, int& child, TKaSpecialPlaces& places) {
    using S = TKaSpecialPlaces;
    if (node.Code == opDiv) {
        child = 1;
        places = S::AtSign(S::Pole, 0.0L, pattern::U);
        return true;
    }
    if (node.Code == opPow) {
        // A natural power is smooth; any other has its pole or domain edge at the base's 0.
        child = 0;
        const bool natural =
            node.ChildCount() == 2 && node.Child(1) != nullptr && IsNaturalConstant(*node.Child(1));
        // x^3 is thus smooth, while x^-1, x^0.5 and x^x all get the pole at a zero base.
        places = natural ? S::AtSign(S::Smooth) : S::AtSign(S::Pole, 0.0L, pattern::U);
        return true;
    }
    const TKaFunctionRow* row = FindFunctionRow(node.Code);
    if (row == nullptr || row->Places.Where == S::Nowhere)
        return false;
    // Of a table function only the first argument is watched.
    child = 0;
    places = row->Places;
    return true;
}

void Collect(const TKaOperatorNode& node, std::string_view variable,
             std::vector<CurveWatch>& watches) {
    if (!node.ContainsVariable(variable))
        return;
    int child = 0;
    TKaSpecialPlaces places = TKaSpecialPlaces::None();
    // The watched child must itself depend on variable: x/2 gives no watch, since its divisor
    // never moves, but 2/x gives one on x.
    if (PlacesOf(node, child, places) && child < node.ChildCount() &&
        node.Child(child) != nullptr && node.Child(child)->ContainsVariable(variable))
        watches.push_back({node.Child(child), places});
    // Recursing after the push keeps outer parts ahead of inner ones, and it also reaches children
    // that are not watched, such as exponents.
    for (const TKaOperatorNode* c : node.Children)
        if (c != nullptr)
            Collect(*c, variable, watches);
}

} // namespace

// The watches point into root's nodes, so the tree must outlive them.
std::vector<CurveWatch> CollectWatches(const TKaOperatorNode& root, std::string_view variable) {
    std::vector<CurveWatch> watches;
    Collect(root, variable, watches);
    return watches;
}

bool IsClassWatch(const TKaSpecialPlaces& places) {
    switch (places.What) {
    case TKaSpecialPlaces::Pole:
    case TKaSpecialPlaces::OneSidedPole:
    case TKaSpecialPlaces::Jump:
        return true;
    case TKaSpecialPlaces::Smooth:
        return places.Where == TKaSpecialPlaces::Sign;
    case TKaSpecialPlaces::DomainEdge:
    case TKaSpecialPlaces::Kink:
        return false;
    }
    return false;
}

// A class has meaning only against another class of the same watch; a difference between two
// points shows that a special place lies between them.
Extended ClassOf(const TKaSpecialPlaces& places, Extended u) {
    switch (places.Where) {
    case TKaSpecialPlaces::Sign:
        return Sign(u - places.Offset);
    case TKaSpecialPlaces::Magnitude:
        // With Offset 1, both -2 and 2 give 1, 0.5 gives -1 and the edge itself 0.
        return Sign(std::fabs(u) - places.Offset);
    case TKaSpecialPlaces::Lattice:
        // Floor keeps cells apart below Offset too: with Offset 0 and Period 2, 3.9 gives 1, 4.1
        // gives 2 and -0.5 gives -1.
        return std::floor((u - places.Offset) / places.Period);
    case TKaSpecialPlaces::Nowhere:
        break;
    }
    return 0.0L;
}

// Nothing here checks that zeros are stated, so ask HasStatedZeros first.
std::unique_ptr<TKaMathTreeFunction> StatedZeros(const CurveWatch& watch,
                                                 std::string_view variable) {
    auto function = std::make_unique<TKaMathTreeFunction>();
    // The function is created first because the pattern's tree is built with its own variable
    // depot.
    function->SetTree(
        RuleFromPattern(watch.Places.Zeros, dtExtended, *watch.Part, function->VarDepot()));
    function->DeclareVariable(variable);
    return function;
}

} // namespace kalmor
