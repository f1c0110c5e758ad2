// The wrapper: a function object that forwards its variables to another one it wraps.
#pragma once

#include <string>
#include <string_view>

#include "engine/functions/math_function.h"
#include "engine/functions/progress.h"

namespace kalmor {

class TKaMathUseOtherFunction : public TKaMathFunction {
  public:
    // Owns other unless SharedOther is set.
    explicit TKaMathUseOtherFunction(TKaMathFunction* other);
    ~TKaMathUseOtherFunction() override;

    Extended GetVariable(std::string_view name) override;
    void SetVariable(std::string_view name, Extended value) override;
    Extended VariableValue(int index) override;
    void SetVariableValue(int index, Extended value) override;
    std::string VariableName(int index) override;
    int VariableIndex(std::string_view name) override;
    int VariableCount() override;
    // The status text is the wrapped function's.
    std::string GetErrorText() override;
    void SetErrorText(std::string_view text) override;

    TKaMathFunction* Other;
    bool SharedOther = false;
    // Optional; long calculations call it at least every few milliseconds of work.
    TKaProgressCallback Progress;

  protected:
    // Raises when index is no variable of the wrapped function.
    void RequireVariable(int index);
    // The wrapped function's value with its variable at index set to t. An evaluation error
    // of the wrapped function ends the calculation: its text stays and this raises.
    Extended ValueAt(int index, Extended t, TKaProgressMeter& meter);
};

} // namespace kalmor
