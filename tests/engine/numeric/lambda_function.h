// A function object of named variables computed by a lambda, for testing the wrappers.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/functions/math_function.h"
#include "engine/values/variable_errors.h"
#include "tests/engine/node_count_test.h"

namespace kalmor::numeric_test {

// Thrown by a formula to report an evaluation error with its text, as a tree function does.
struct FormulaFailure {
    std::string Text;
};

// Names and Values run in parallel: an index means the same variable in both, so neither may
// change its length alone. The wrappers under test reach the variables through the overrides,
// while the tests read the public fields directly.
class LambdaFunction : public TKaMathFunction {
  public:
    using Formula = std::function<Extended(const std::vector<Extended>&)>;

    // Values takes its length from the member Names, since the parameter is already moved from.
    // This relies on Names being declared before Values.
    LambdaFunction(std::vector<std::string> names, Formula formula)
        : Names(std::move(names)), Values(Names.size(), 0.0L), Compute(std::move(formula)) {}
    ~LambdaFunction() override {
        if (Destroyed != nullptr)
            *Destroyed = true;
    }

    Extended GetVariable(std::string_view name) override { return Values[Find(name)]; }
    void SetVariable(std::string_view name, Extended value) override { Values[Find(name)] = value; }
    // Unlike a name, which Find checks, an index is checked by at(): -1 turns into a huge size_t
    // and throws std::out_of_range.
    Extended VariableValue(int index) override { return Values.at(static_cast<size_t>(index)); }
    void SetVariableValue(int index, Extended value) override {
        Values.at(static_cast<size_t>(index)) = value;
    }
    std::string VariableName(int index) override {
        return index >= 0 && index < VariableCount() ? Names[static_cast<size_t>(index)] : "";
    }
    int VariableIndex(std::string_view name) override {
        // With a name given twice the first one wins, and -1 stands for a name that is not there.
        for (size_t i = 0; i < Names.size(); ++i)
            if (Names[i] == name)
                return static_cast<int>(i);
        return -1;
    }
    int VariableCount() override { return static_cast<int>(Names.size()); }
    std::string GetErrorText() override { return ErrorText; }
    void SetErrorText(std::string_view text) override { ErrorText = text; }

    void Evaluate() override {
        ++Evaluations;
        // Recorded before Compute, so a point where the formula fails is in the list too. It needs
        // at least one variable.
        if (RecordPoints)
            Points.push_back(Values[0]);
        // Value and text are reset first, so a failing formula leaves 0 with its text, and a later
        // success carries no old error. Exceptions other than FormulaFailure pass through to the
        // caller.
        Value = 0.0L;
        ErrorText.clear();
        try {
            Value = Compute(Values);
        } catch (const FormulaFailure& failure) {
            ErrorText = failure.Text;
        }
    }

    std::vector<std::string> Names;
    std::vector<Extended> Values;
    Formula Compute;
    std::string ErrorText;
    long long Evaluations = 0;
    bool RecordPoints = false;
    std::vector<Extended> Points; // the first variable at each evaluation, when recorded
    // When set, the bool is written by the destructor and so has to outlive this object.
    bool* Destroyed = nullptr;

  private:
    size_t Find(std::string_view name) {
        const int index = VariableIndex(name);
        if (index < 0)
            throw ENotExistingVariable(name);
        return static_cast<size_t>(index);
    }
};

// A function of the one variable x.
inline LambdaFunction* FunctionOfX(std::function<Extended(Extended)> f) {
    return new LambdaFunction(
        {"x"}, [f = std::move(f)](const std::vector<Extended>& v) { return f(v[0]); });
}

// ln(x), failing for x <= 0 with the tree function's text for it.
inline constexpr const char* LnFailureText = "Fehler bei Gleitkomma-Operation";
inline Extended CheckedLog(Extended x) {
    // std::log would return minus infinity or NaN here instead of an error with a text.
    if (x <= 0.0L)
        throw FormulaFailure{LnFailureText};
    return std::log(x);
}

using NumericTest = testing::NodeCountTest;

} // namespace kalmor::numeric_test
