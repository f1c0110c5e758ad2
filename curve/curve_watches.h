// The watch list of a formula: the parts of its tree where the formula may have a pole, a jump,
// a kink or the edge of its domain, each with the special places of the function or operator
// over it (from the function table; the quotient and the power add their own).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/platform/extended.h"
#include "engine/tree/function_table.h"

namespace kalmor {

class TKaOperatorNode;
class TKaMathTreeFunction;

struct CurveWatch {
    const TKaOperatorNode* Part; // the argument watched, within the formula's tree
    TKaSpecialPlaces Places;     // where the function over it is special, and how
};

// The watched parts of root that contain variable, outer parts before the parts within them.
std::vector<CurveWatch> CollectWatches(const TKaOperatorNode& root, std::string_view variable);

// Whether the class of the watch (ClassOf) changes where the formula may step: poles, jumps and
// the sign of a power's base; kinks and domain edges finite on both sides are left to values.
bool IsClassWatch(const TKaSpecialPlaces& places);

// The class of the argument value u under places: the sign of u - Offset, the sign of
// |u| - Offset, or which lattice cell u lies in.
Extended ClassOf(const TKaSpecialPlaces& places, Extended u);

// Whether the watch's places are of kind and the simple zeros of a function of the part
// (StatedZeros).
inline bool HasStatedZeros(const CurveWatch& watch, TKaSpecialPlaces::Kind kind) {
    return watch.Places.What == kind && watch.Places.Zeros.Count > 0;
}

// A tree function in variable of the stated zeros' pattern over the watch's part.
std::unique_ptr<TKaMathTreeFunction> StatedZeros(const CurveWatch& watch,
                                                 std::string_view variable);

} // namespace kalmor
