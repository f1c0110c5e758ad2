// Tests of the wrapper's forwarding and ownership.
#include "engine/numeric/newton_function.h"

#include <gtest/gtest.h>

#include "tests/engine/numeric/lambda_function.h"

namespace kalmor::numeric_test {
namespace {

using WrapperTest = NumericTest;

// Values and error text live in the wrapped function alone. Writing through the wrapper and
// reading from other, then the reverse, shows that the wrapper keeps no copy of its own.
TEST_F(WrapperTest, VariablesAndErrorTextAreTheWrappedFunctions) {
    auto* other =
        new LambdaFunction({"a", "b"}, [](const std::vector<Extended>& v) { return v[0] - v[1]; });
    TKaMathNewtonFunction wrapper(other);
    wrapper.SetVariable("b", 2.5L);
    wrapper.SetVariableValue(0, 4.0L);
    EXPECT_EQ(other->Values, (std::vector<Extended>{4.0L, 2.5L}));
    EXPECT_EQ(wrapper.GetVariable("a"), 4.0L);
    EXPECT_EQ(wrapper.VariableValue(1), 2.5L);
    EXPECT_EQ(wrapper.VariableCount(), 2);
    EXPECT_EQ(wrapper.VariableName(1), "b");
    // Lookups that miss answer differently: a bad index gives an empty name, an unknown name gives
    // index -1, and reading an unknown variable throws.
    EXPECT_EQ(wrapper.VariableName(2), "");
    EXPECT_EQ(wrapper.VariableIndex("b"), 1);
    EXPECT_EQ(wrapper.VariableIndex("c"), -1);
    EXPECT_THROW(wrapper.GetVariable("c"), ENotExistingVariable);
    wrapper.SetErrorText("Syntaxfehler");
    EXPECT_EQ(other->ErrorText, "Syntaxfehler");
    other->ErrorText = "anders";
    EXPECT_EQ(wrapper.GetErrorText(), "anders");
}

TEST_F(WrapperTest, OwnsTheWrappedFunctionUnlessShared) {
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared);
        // Declared outside the inner block so that it can still be read after the wrapper is gone.
        bool destroyed = false;
        auto* other = FunctionOfX([](Extended x) { return x; });
        other->Destroyed = &destroyed;
        {
            TKaMathNewtonFunction wrapper(other);
            wrapper.SharedOther = shared;
        }
        // The block above has ended the wrapper. A shared function is still alive here, so the
        // test has to delete it itself.
        EXPECT_EQ(destroyed, !shared);
        if (shared)
            delete other;
    }
}

} // namespace
} // namespace kalmor::numeric_test
