// The function table's checked lookup.
#include "engine/tree/function_table.h"

#include <cassert>

#include "engine/tree/node_errors.h"

namespace kalmor {

const TKaFunctionRow& FunctionRow(std::uint16_t code) {
    const TKaFunctionRow* row = FindFunctionRow(code);
    assert(row != nullptr && "a node code without a row in the function table");
    // Reached with null only when asserts are compiled out; the throw then keeps the return from
    // dereferencing a null pointer.
    if (row == nullptr)
        throw EKaUnknownCode();
    return *row;
}

} // namespace kalmor
