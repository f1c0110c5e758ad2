// The function object interface: the copy of variable values between function objects.
#include "engine/functions/math_function.h"

namespace kalmor {

void TKaMathFunction::AssignTo(TKaMathFunction& destination) {
    if (&destination == this)
        return;
    const int count = VariableCount();
    for (int i = 0; i < count; ++i)
        destination.SetVariable(VariableName(i), VariableValue(i));
}

} // namespace kalmor
