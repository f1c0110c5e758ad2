// The wrapper: a function object that forwards its variables to another one it wraps.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/functions/math_function.h"
#include "engine/numeric/progress.h"
#include "engine/tree/extended_program.h"

namespace kalmor {

class TKaMathTreeFunction;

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
    // Starts a calculation over the wrapped function's variable at index; raises when there
    // is no such variable.
    void RequireVariable(int index);
    // The wrapped function's value with its variable at index set to t. An evaluation error
    // of the wrapped function ends the calculation: its text stays and this raises. The point
    // goes by reference: an x87 value copied to the stack in pieces stalls the next load.
    Extended ValueAt(int index, const Extended& t, TKaProgressMeter& meter);
    // ValueAt at each of count points in turn: values[i] for points[i].
    void ValuesAt(int index, const Extended* points, Extended* values, std::size_t count,
                  TKaProgressMeter& meter);
    // Copies of the wrapped tree's flattened form that give the values ValueAt gives on the
    // thread pool's threads, where they repeat (TKaMathTreeFunction::ThreadCopies); none
    // without such a form. A point they cannot give is left to ValueAt, and the counting to
    // the caller. LeaveAt(t, value) then leaves the wrapped function as ValueAt at t would.
    std::optional<ExtendedProgram::ThreadCopies> ThreadCopies() const;
    void LeaveAt(const Extended& t, Extended value);
    // True when a second ValueAt at the same point is sure to give the same value and leave
    // the same state: the direct way to a tree without random numbers is bound. Then a
    // caller may take the earlier value and count the step with SkipValueAt instead.
    bool ValuesRepeat() const;
    void SkipValueAt(TKaProgressMeter& meter) { meter.Step(); }

  private:
    // A tree function with its tree and an extended variable is evaluated directly: the
    // point is written into the variable's storage and the status text read in place.
    void BindDirect(int index);

    TKaMathTreeFunction* TreeOther_ = nullptr;
    std::byte* DirectSlot_ = nullptr;
};

} // namespace kalmor
