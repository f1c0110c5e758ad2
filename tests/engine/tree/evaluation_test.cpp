// Tests of node evaluation in dtExtended: values, messages, what dest holds after a failure,
// the variables' current values and the random numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/platform/math_error.h"
#include "engine/tree/elementary_functions.h"
#include "engine/tree/evaluation.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/node_errors.h"
#include "engine/tree/operator_node.h"
#include "tests/engine/tree/list_tree.h"
#include "tests/engine/tree/node_count_fixture.h"

namespace kalmor {
namespace {

using Evaluation = TreeTest;

struct ValueCase {
    const char* Tree;
    Extended Expected;
    const char* Why;
};

// Some rows guard against a shortcut. 4294967296 is 2^32: cut to 32 bits the exponent would be 0,
// and (-0.5)^0 would give 1 instead of 0. For 2^1000.5 a plain exp(y*ln x) has an exponent near
// 693.5, where a relative rounding error of 5.4e-20 becomes about 3.8e-17 in the result, far
// beyond the tolerance.
const ValueCase ValueCases[] = {
    {"(/ 7 2)", 3.5L, "division"},
    {"(/ 8 2 2)", 2.0L, "n-ary operators fold from the left"},
    {"(^ 2 3 2)", 64.0L, "(2^3)^2, not 2^(3^2)"},
    {"(+ 2 (neg 3) (neg 4))", -5.0L, "2-3-4 as the builder makes it"},
    {"(* 7)", 7.0L, "one operand is the value"},
    {"(/ 0 5)", 0.0L, "zero dividend"},
    {"(^ 0 0)", 1.0L, "0^0"},
    {"(^ 0 2)", 0.0L, "zero base"},
    {"(^ -2 3)", -8.0L, "negative base, odd exponent"},
    {"(^ -2 -2)", 0.25L, "negative base, negative exponent"},
    {"(^ -2 0)", 1.0L, "negative base, exponent 0"},
    {"(^ 2 10)", 1024.0L, "whole exponent, exact"},
    {"(^ 10 -3)", 1.0L / 1000.0L, "the correctly rounded 0.001"},
    {"(^ 3 40)", 12157665459056928801.0L, "3^40 needs all 64 bits"},
    {"(^ 2 0.5)", 1.41421356237309504880168872420969808L, "root as a power"},
    {"(^ 1.5 2.5)", 2.755675960631075360472L, "a broken exponent"},
    {"(^ -1 1e30)", 1.0L, "huge even exponent of -1, no endless loop"},
    {"(^ -1 1099511627777)", -1.0L, "odd exponent beyond 32 bits"},
    {"(^ -0.5 4294967296)", 0.0L, "a negative base to a huge power underflows to 0"},
    {"(^ 10 -5000)", 0.0L, "underflow is 0, not an overflow of 10^5000"},
    {"(^ 1e-3000 3)", 0.0L, "a cube that underflows"},
    {"(^ 0.5 16)", 0x1p-16L, "the largest multiplied exponent"},
    {"(^ 0.5 17)", 0x1p-17L, "the smallest exponent beyond it"},
    {"(^ 1.1 17)", 5.054470284992937711693839L, "beyond the products, every digit"},
    {"(^ 2 1000.5)", 1.51534200448232446153225932625e301L, "large broken power, every digit"},
    {"(^ -10 -5001)", 0.0L, "the same for a negative base"},
    {"(neg (neg 5))", 5.0L, "double negation"},
    {"(round -2.7)", -3.0L, "round is floor(x + 0.5)"},
    {"(round 2.5)", 3.0L, "halves go up"},
    {"(round -2.5)", -2.0L, "halves go up also below 0"},
    {"(round -0.4)", 0.0L, "toward 0 from below"},
    {"(round 0.49999999999999999995)", 0.0L, "x + 0.5 would round up to 1"},
    {"(round 2.4)", 2.0L, "down"},
    {"(trunc -2.7)", -2.0L, "toward zero"},
    {"(frac -2.75)", -0.75L, "keeps the sign of x"},
    {"(sgn -3)", -1.0L, "sign"},
    {"(sgn 0)", 0.0L, "sign of 0"},
    {"(abs -3)", 3.0L, "absolute value"},
    {"(zero 0)", 0.0L, "zero marks non-zero arguments"},
    {"(zero -4)", 1.0L, "non-zero"},
    {"(heav 0)", 1.0L, "heav(0)"},
    {"(heav -0.1)", 0.0L, "below 0"},
    {"(phase 0)", 0.0L, "phase"},
    {"(phase 0.5)", 2.0L, "u = 2"},
    {"(phase 1)", -1.0L, "u = -2.28"},
    {"(phase 2)", 2.0L, "second quadrant"},
    {"(phase 3.14159265358979323846)", 0.0L, "pi"},
    {"(phase -1)", -3.0L, "truncation reaches further below 0"},
    {"(phase -2)", -7.0L, "truncation reaches further below 0"},
    {"(phase 1e30)", -2147483648.0L, "huge: the rounding's out-of-range value, no fault"},
    {"(exp -20000)", 0.0L, "underflow is 0"},
    {"(sqr 3)", 9.0L, "square"},
    {"(! 5)", 120.0L, "factorial"},
    {"(! (neg 3.5))", -0.9453087204829418812257L, "gamma by reflection"},
    {"(arccosh 1)", 0.0L, "arccosh(1)"},
    {"(neg 1 2 3)", -1.0L, "further children of a negation are ignored"},
    {"(sin 1 2)", 0.84147098480789650665250232163029900L, "further arguments are ignored"},
};

TEST_F(Evaluation, Values) {
    for (const ValueCase& c : ValueCases) {
        NodePtr tree = ListTree(c.Tree, Depot);
        const EvaluationResult r = EvaluateTree(*tree);
        // The message is checked besides the value because a failure can leave dest zeroed:
        // without this line a row expecting 0, such as (exp -20000), would pass on a fault.
        EXPECT_EQ(r.ErrorText, "") << c.Tree << ": " << c.Why;
        EXPECT_LE(std::fabs(r.Value - c.Expected), 1e-18L * std::fabs(c.Expected))
            << c.Tree << ": " << c.Why << " gave " << static_cast<double>(r.Value);
    }
}

TEST_F(Evaluation, WholePowersMatchTheProducts) {
    // x^2 and x^3 are the products themselves; every digit of them is right.
    for (const Extended x : {0.05L, 0.7L, 1.1L, 1.95L, 3.3L, -2.9L}) {
        Depot.AssignVariable("x", &x, dtExtended);
        NodePtr square = ListTree("(^ x 2)", Depot);
        NodePtr cube = ListTree("(^ x 3)", Depot);
        EXPECT_EQ(EvaluateTree(*square).Value, x * x) << static_cast<double>(x);
        // The square is rounded before the third factor comes in, so a cube rounded only once
        // could differ in the last digit.
        EXPECT_EQ(EvaluateTree(*cube).Value, x * x * x) << static_cast<double>(x);
    }
}

TEST_F(Evaluation, LargeWholePowersStayExact) {
    // References with 22 digits; 18 of them must be right.
    struct Case {
        const char* Tree;
        Extended Reference;
    };
    // An error in the base grows with the exponent. The parsed 1.0000001 is off by about 5e-20,
    // which 100000 factors raise to about 5e-15: the decimal's own power begins 1.010050166579143,
    // the reference 1.010050166579137, because it is the power of the rounded base. New rows need
    // references made the same way.
    const Case cases[] = {
        {"(^ 1.1 1000)", 2.469932918005826382813e41L},
        {"(^ -1.5 1001)", -1.850760895359260218841e176L},
        {"(^ 1.0000001 100000)", 1.010050166579137777815L},
        {"(^ -1.0000001 -100001)", -0.9900497352392245401189L},
    };
    for (const Case& c : cases) {
        NodePtr tree = ListTree(c.Tree, Depot);
        const EvaluationResult r = EvaluateTree(*tree);
        EXPECT_EQ(r.ErrorText, "") << c.Tree;
        EXPECT_LE(std::fabs(r.Value / c.Reference - 1.0L), 1e-18L) << c.Tree;
    }
}

struct FailureCase {
    const char* Tree;
    std::string_view Message;
    // False means that dest is not checked, not that it must hold something else.
    bool ZeroBytes; // dest all zero bytes afterwards
    const char* Why;
};

// Two messages stand for a zero divisor: MsgDivisionByZero comes from the / operator,
// MsgZeroDivide from the pole of a function such as cot or arctanh. In the row with 4294967297,
// which is 2^32 + 1, an exponent cut to 32 bits would be 1 and give -2 without a fault.
const FailureCase FailureCases[] = {
    {"(/ 1 0)", MsgDivisionByZero, true, "refused division"},
    {"(/ 1 (+ 2 (neg 2)))", MsgDivisionByZero, true, "a divisor that becomes 0"},
    {"(/ 0 0)", MsgDivisionByZero, true, "0/0 is refused before it divides"},
    {"(^ 0 -1)", MsgForbiddenPower, true, "0 to a negative power"},
    {"(^ -8 (/ 1 3))", MsgForbiddenPower, true, "negative base, broken exponent"},
    {"(^ -2 1e30)", MsgOverflow, true, "huge even power of a negative base"},
    {"(+ (/ 1 0) (ln 0))", MsgDivisionByZero, false, "the first failing child decides"},
    {"(ln (/ 1 0))", MsgDivisionByZero, false, "a function is not applied to a failure"},
    {"(ln 0)", MsgInvalidOp, true, "logarithm of 0"},
    {"(ln -1)", MsgInvalidOp, true, "logarithm of a negative"},
    {"(sqrt -1)", MsgInvalidOp, true, "root of a negative"},
    {"(exp 20000)", MsgOverflow, true, "exponential overflows"},
    {"(* 1e4000 1e4000)", MsgOverflow, true, "product overflows"},
    {"(* 1e4000 1e4000 0)", MsgOverflow, true, "the overflow, not the NaN of inf * 0"},
    {"(+ 1e4932 1e4932)", MsgOverflow, true, "sum overflows"},
    {"(/ 1e4000 1e-4000)", MsgOverflow, true, "quotient overflows"},
    {"(^ 10 5000)", MsgOverflow, true, "whole power overflows"},
    {"(^ 2 20000.5)", MsgOverflow, true, "broken power overflows"},
    {"(^ -2 4294967297)", MsgOverflow, true, "huge odd power of a negative base"},
    {"(^ 1e-3000 -2)", MsgOverflow, true, "the reciprocal of an underflowed product"},
    {"(^ 1e3000 2)", MsgOverflow, true, "square overflows"},
    {"(^ -1e2000 3)", MsgOverflow, true, "cube overflows"},
    {"(sqr 1e3000)", MsgOverflow, true, "square overflows"},
    {"(arctanh 1)", MsgZeroDivide, true, "pole of arctanh"},
    {"(arctanh 1.5)", MsgInvalidOp, true, "outside the domain, not saturated"},
    {"(arccosh 0.5)", MsgInvalidOp, true, "below the domain"},
    {"(! -3)", MsgZeroDivide, true, "pole of the gamma function"},
    {"(! 1755)", MsgOverflow, true, "first factorial beyond the range"},
    {"(cot 0)", MsgZeroDivide, true, "cot(0)"},
    {"(coth 0)", MsgZeroDivide, true, "coth(0)"},
    {"(sin)", MsgNoFunctionParameters, true, "a function without argument"},
    {"(!)", MsgNoFunctionParameters, true, "a factorial without argument"},
    {"(sin null)", MsgNoFunctionParameters, true, "a function whose argument slot is empty"},
    {"(neg (ln 0))", MsgInvalidOp, false, "negation hands on its child's message"},
};

// A function code without a row in the function table is a fault of the engine: asserted in
// debug builds, an internal error (never a value) otherwise.
TEST_F(Evaluation, AFunctionCodeWithoutARowFailsLoudly) {
    // The head #47 gives the function code as a number, since a code without a row has no name to
    // write.
    NodePtr tree = ListTree("(#47 2.5)", Depot);
#ifdef NDEBUG
    const EvaluationResult r = EvaluateTree(*tree);
    EXPECT_EQ(r.ErrorText, MsgInternalError);
    EXPECT_EQ(r.Value, 0.0L);
#else
    // EXPECT_DEATH evaluates in a child process, so this one survives the assertion; the text is
    // matched against what the child writes to stderr.
    EXPECT_DEATH(EvaluateTree(*tree), "function table");
#endif
}

TEST_F(Evaluation, Failures) {
    for (const FailureCase& c : FailureCases) {
        NodePtr tree = ListTree(c.Tree, Depot);
        const EvaluationResult r = EvaluateTree(*tree);
        EXPECT_EQ(r.ErrorText, c.Message) << c.Tree << ": " << c.Why;
        // Comparing Value with 0 would be weaker: -0 equals 0 but has its sign bit set, so it is
        // not all zero bytes.
        if (c.ZeroBytes) {
            EXPECT_TRUE(r.ValueIsZeroBytes) << c.Tree << ": " << c.Why;
        }
    }
}

TEST_F(Evaluation, MissingOperandsKeepThePartialResult) {
    // The fold stops at the first empty slot: 2 + 3 is kept as 5, and the 4 behind the gap is not
    // added, which would give 9.
    const struct {
        const char* Tree;
        Extended Partial;
    } cases[] = {{"(+ 2 3 null 4)", 5.0L}, {"(* 2 null)", 2.0L}};
    for (const auto& c : cases) {
        NodePtr tree = ListTree(c.Tree, Depot);
        const EvaluationResult r = EvaluateTree(*tree);
        EXPECT_EQ(r.ErrorText, MsgMissingOperand) << c.Tree;
        EXPECT_EQ(r.Value, c.Partial) << c.Tree;
    }
    // With no first operand there is no partial result to expect, so only the message is checked.
    for (const char* tree : {"(+)", "(+ null 1)", "(neg)", "(neg null)"}) {
        NodePtr node = ListTree(tree, Depot);
        EXPECT_EQ(EvaluateTree(*node).ErrorText, MsgMissingOperand) << tree;
    }
}

TEST_F(Evaluation, AChildFailureKeepsThePartialResult) {
    // Children are folded from the left until one fails: 5 is 2 + 3, and the 4 after ln(0) does
    // not enter. The message is the child's own.
    NodePtr tree = ListTree("(+ 2 3 (ln 0) 4)", Depot);
    const EvaluationResult r = EvaluateTree(*tree);
    EXPECT_EQ(r.ErrorText, MsgInvalidOp);
    EXPECT_EQ(r.Value, 5.0L);
}

TEST_F(Evaluation, ReadsTheVariablesCurrentValues) {
    // Built once and evaluated three times, so a value copied into the tree while building would
    // show up at the second x.
    NodePtr tree = ListTree("(+ (* 2 x) 1)", Depot);
    for (const Extended x : {3.0L, -0.5L, 1e100L}) {
        Depot.SetValue("x", &x);
        // The expected expression repeats the tree's operations in the tree's order, so both round
        // alike and equality holds; at 1e100 the added 1 is lost on both sides.
        EXPECT_EQ(EvaluateTree(*tree).Value, 2.0L * x + 1.0L);
    }
}

TEST_F(Evaluation, ErrorTextIsClearedByTheNextEvaluation) {
    // With x = 1 the logarithm is 0 and the division fails; with x = e the same nodes succeed. A
    // message left over from the first run would show up in the second result.
    NodePtr tree = ListTree("(/ 1 (ln x))", Depot);
    const Extended one = 1.0L;
    const Extended e = 2.71828182845904523536L;
    Depot.SetValue("x", &one);
    EXPECT_EQ(EvaluateTree(*tree).ErrorText, MsgDivisionByZero);
    Depot.SetValue("x", &e);
    const EvaluationResult r = EvaluateTree(*tree);
    EXPECT_EQ(r.ErrorText, "");
    // e itself is rounded, so its logarithm need not be exactly 1 in Extended; the cast to double
    // absorbs that last digit.
    EXPECT_NEAR(static_cast<double>(r.Value), 1.0, 1e-18);
}

TEST_F(Evaluation, RandomNumbers) {
    NodePtr tree = ListTree("(rnd 1)", Depot);
    // Each evaluation draws a new number, so the draws are stored here to be compared after the
    // restart.
    const Extended first = EvaluateTree(*tree).Value;
    // (1 + 2^31) / 2^32 is about 0.50000000023. It is the first draw after seed 0, so the
    // generator has to stand at its start when this test begins.
    EXPECT_EQ(first, (1.0L + 2147483648.0L) / 4294967296.0L);
    const Extended second = EvaluateTree(*tree).Value;
    EXPECT_NE(first, second);
    SetRandomSeed(0); // the same sequence after every start
    EXPECT_EQ(EvaluateTree(*tree).Value, first);
    EXPECT_EQ(EvaluateTree(*tree).Value, second);
}

TEST_F(Evaluation, TheByteEntryAndTheValueEntryAgree) {
    // Every dtExtended node can be evaluated through both of its entries.
    for (const char* text : {"(+ 1 (* 2 x) (^ x 3))", "(sin (/ x 3))", "(neg (/ 1 0))"}) {
        // The two results are compared with each other and not with a reference, so whatever x
        // holds will serve. The third tree fails on purpose, to compare the messages.
        NodePtr tree = ListTree(text, Depot);
        const EvaluationResult bytes = EvaluateTree(*tree);
        // The routine returns the value and leaves its message in the node, hence the check of
        // tree->ErrorText. It evaluates the tree a second time, so a tree with rnd would not give
        // equal values here.
        const Extended value = tree->ExtendedRoutine(*tree);
        EXPECT_EQ(tree->ErrorText, bytes.ErrorText) << text;
        // After a failure just the messages have to agree; the returned value is left unchecked.
        if (bytes.ErrorText.empty()) {
            EXPECT_EQ(value, bytes.Value) << text;
        }
    }
}

} // namespace
} // namespace kalmor
