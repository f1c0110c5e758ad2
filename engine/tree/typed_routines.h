// The routine table: the typed routines of each storage type that has them.
#pragma once

#include <cstdint>

#include "engine/tree/operator_node.h"

namespace kalmor {

struct TKaTypeRoutines {
    TKaInfixRoutine Add;
    TKaInfixRoutine Mul;
    TKaInfixRoutine Div;
    TKaInfixRoutine Pow;
    TKaNegateRoutine Negate;
    TKaFunctionRoutine Function;
};

// The routines of dataType; null for the types without routines (dtByte, dtShortInt, dtInt64
// and codes above dtExtended).
const TKaTypeRoutines* RoutinesOfType(std::uint8_t dataType);

// The tables of the single types, one source file each family.
const TKaTypeRoutines& ExtendedRoutines();
const TKaTypeRoutines& WordRoutines();
const TKaTypeRoutines& IntegerRoutines();
const TKaTypeRoutines& LongIntRoutines();
const TKaTypeRoutines& CompRoutines();
const TKaTypeRoutines& SingleRoutines();
const TKaTypeRoutines& Real48Routines();
const TKaTypeRoutines& DoubleRoutines();

} // namespace kalmor
