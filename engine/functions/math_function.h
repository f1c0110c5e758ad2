// The function object interface: named variables, one Extended value, a status text.
#pragma once

#include <string>
#include <string_view>

#include "engine/platform/extended.h"

namespace kalmor {

class TKaMathFunction {
  public:
    TKaMathFunction() = default;
    virtual ~TKaMathFunction() = default;
    TKaMathFunction(const TKaMathFunction&) = delete;
    TKaMathFunction& operator=(const TKaMathFunction&) = delete;

    // Copy protocol: copying A into B asks A to AssignTo B. The base copies the variable
    // values by name, index 0 first; a variable the destination lacks raises
    // ENotExistingVariable.
    virtual void AssignTo(TKaMathFunction& destination);
    void Assign(TKaMathFunction& source) { source.AssignTo(*this); }

    virtual Extended GetVariable(std::string_view name) = 0;
    virtual void SetVariable(std::string_view name, Extended value) = 0;
    virtual Extended VariableValue(int index) = 0;
    virtual void SetVariableValue(int index, Extended value) = 0;
    // The empty text for an index outside 0 .. VariableCount - 1.
    virtual std::string VariableName(int index) = 0;
    virtual int VariableIndex(std::string_view name) = 0; // -1 when absent
    virtual int VariableCount() = 0;
    virtual std::string GetErrorText() = 0;
    virtual void SetErrorText(std::string_view text) = 0;
    // Stores the result in Value; a non-empty GetErrorText means Value is not a result.
    virtual void Evaluate() = 0;

    Extended Value = 0.0L;
};

} // namespace kalmor
