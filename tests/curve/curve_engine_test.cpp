// Tests of the curve engine: the watch list from the function table, the parity of formulas,
// the bisection and the classifier of special places.
#include <gtest/gtest.h>

namespace kalmor::testing {
namespace {

TEST(CurveEngine, Placeholder) {}

} // namespace
} // namespace kalmor::testing
