// Tests of the typed routines of the storage types besides dtExtended: wrapping integer
// arithmetic, rounding of dtComp, floating types stored rounded, and the open points decided
// for them (negative integer powers, word negation, the most negative value divided by -1,
// the functions the short lists leave out).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/platform/math_error.h"
#include "engine/tree/evaluation.h"
#include "engine/tree/operator_node.h"
#include "tests/engine/tree/list_tree.h"
#include "tests/engine/tree/node_count_fixture.h"

namespace kalmor {
namespace {

using TypedRoutines = TreeTest;

// Runs small typed trees through evaluation and compares value and error text with a table. Type
// selects the arithmetic and also how ListTree stores the constants, so one expression can have
// different results: 7/2 is 3 as dtWord but 4 as dtComp. A row expects either a value with an
// empty message or a message alone. Behaviour that does not fit a row, such as random results,
// limited precision, an escaping exception and variables, has its own test below the table.
struct TypedCase {
    std::uint8_t Type;
    const char* Tree;
    // Extended holds 64-bit whole numbers exactly, so results of the integer types can be compared
    // with plain equality.
    Extended Expected;
    std::string_view Message; // empty: the value counts
    const char* Why;
};

// Wrapped results keep the low bits: 300 * 300 is 90000, less 65536 gives 24464, and 3^21 is
// 10460353203, less twice 2^32 gives 1870418611. As dtInteger, sqr 200 is 40000, which reads as
// -25536 once bit 15 is the sign. dtComp faults instead of wrapping: 3037000500 squared is just
// above 2^63 - 1. The rows with exponents near two billion would be very slow if the power were a
// plain loop of multiplications.
const TypedCase TypedCases[] = {
    {dtWord, "(+ 65535 1)", 0, "", "sum wraps"},
    {dtWord, "(* 300 300)", 24464, "", "low 16 bits of the product"},
    {dtWord, "(/ 7 2)", 3, "", "unsigned quotient"},
    {dtWord, "(/ 5 0)", 0, MsgDivisionByZero, "refused division"},
    {dtWord, "(^ 3 4)", 81, "", "integer power"},
    {dtWord, "(^ 2 16)", 0, "", "power wraps"},
    {dtWord, "(^ 3 0)", 1, "", "exponent 0"},
    {dtWord, "(neg 1)", 65535, "", "negation wraps modulo 2^16"},
    {dtWord, "(sgn 5)", 1, "", "sign"},
    {dtWord, "(heav 0)", 1, "", "heav"},
    {dtWord, "(sqrt 10)", 3, "", "function truncated toward zero"},
    {dtWord, "(sinh 2)", 3, "", "hyperbolic functions computed too"},
    {dtWord, "(! 5)", 120, "", "factorial computed too"},
    {dtWord, "(frac 7)", 0, "", "frac of a whole number"},
    {dtInteger, "(+ 32767 1)", -32768, "", "sum wraps"},
    {dtInteger, "(/ -7 2)", -3, "", "quotient truncated toward zero"},
    {dtInteger, "(/ -32768 -1)", -32768, "", "most negative / -1 wraps"},
    {dtInteger, "(^ 2 -1)", 0, "", "negative exponent: 1/2 truncated"},
    {dtInteger, "(^ -1 -3)", -1, "", "negative exponent of -1"},
    {dtInteger, "(^ 1 -5)", 1, "", "negative exponent of 1"},
    {dtInteger, "(^ 0 -1)", 0, MsgForbiddenPower, "0 to a negative power"},
    {dtInteger, "(^ 2 15)", -32768, "", "power wraps into the sign"},
    {dtInteger, "(^ 3 32767)", -21845, "", "long exponent by squaring, same low bits"},
    {dtInteger, "(neg -32768)", -32768, "", "the most negative value stays"},
    {dtInteger, "(sqr 200)", -25536, "", "low 16 bits of the signed square"},
    {dtInteger, "(exp 20)", 2187, "", "truncated to 32 bits, then the low 16"},
    {dtInteger, "(ln 0)", 0, MsgInvalidOp, "faults reach the message"},
    {dtLongInt, "(+ 2147483647 1)", -2147483648.0L, "", "sum wraps"},
    {dtLongInt, "(/ -2147483648 -1)", -2147483648.0L, "", "most negative / -1 wraps"},
    {dtLongInt, "(sqr 65536)", 0, "", "low 32 bits of the square"},
    {dtLongInt, "(exp 100)", -2147483648.0L, "", "outside 32 bits"},
    {dtLongInt, "(abs -2147483648)", -2147483648.0L, "", "two's complement abs"},
    {dtLongInt, "(trunc 7)", 7, "", "whole already"},
    {dtLongInt, "(^ 3 21)", 1870418611, "", "low 32 bits of 3^21"},
    {dtLongInt, "(^ -1 2000000001)", -1, "", "huge exponent, no long loop"},
    {dtLongInt, "(phase 1)", -1, "", "phase"},
    {dtComp, "(/ 7 2)", 4, "", "rounded, ties to even"},
    {dtComp, "(/ 5 2)", 2, "", "rounded, ties to even"},
    {dtComp, "(^ 2 62)", 4611686018427387904.0L, "", "exact in 64 bits"},
    {dtComp, "(^ 2 63)", 0, MsgInvalidOp, "beyond 64 bits"},
    {dtComp, "(^ 3 2000000000)", 0, MsgInvalidOp, "far beyond 64 bits, quickly"},
    {dtComp, "(^ 1 2000000000)", 1, "", "huge exponent of 1, quickly"},
    {dtComp, "(^ 3 -1)", 0, "", "negative exponent: the exponent itself, not RoundPlusHalf"},
    {dtComp, "(^ -1 -3)", -1, "", "negative odd exponent of -1"},
    {dtComp, "(^ 1 1099511627776)", 1, "", "exponent beyond 32 bits"},
    {dtComp, "(* 3037000500 3037000500)", 0, MsgInvalidOp, "product beyond 64 bits"},
    {dtComp, "(+ 9007199254740993 1)", 9007199254740994.0L, "", "beyond double precision"},
    {dtComp, "(sqrt 10)", 3, "", "rounded to nearest"},
    {dtComp, "(sqrt 12)", 3, "", "3.46 rounds to 3"},
    {dtComp, "(sqrt 13)", 4, "", "3.61 rounds to 4"},
    {dtComp, "(frac 7)", 0, "", "frac of a whole number"},
    {dtComp, "(tanh 1)", 1, "", "hyperbolic computed too"},
    {dtSingle, "(/ 1 3)", 0.3333333432674407958984375L, "", "stored rounded to single"},
    {dtSingle, "(^ 0 2)", 0, "", "0^2 as in extended, not a logarithm fault"},
    {dtSingle, "(^ -2 3)", -8, "", "negative base, whole exponent"},
    {dtSingle, "(^ -8 0.5)", 0, MsgForbiddenPower, "negative base, broken exponent"},
    {dtSingle, "(* 1e38 10)", 0, MsgOverflow, "beyond the single range"},
    {dtSingle, "(neg 2.5)", -2.5L, "", "sign change"},
    {dtSingle, "(round -2.7)", -3, "", "round as in extended"},
    {dtDouble, "(/ 1 3)", 0.333333333333333314829616256247390992939472198486328125L, "",
     "stored rounded to double"},
    {dtDouble, "(ln 0)", 0, MsgInvalidOp, "faults reach the message"},
    {dtDouble, "(cosh 0)", 1, "", "hyperbolic computed too"},
    {dtReal48, "(* 1.5 -2)", -3, "", "six-byte real"},
    {dtReal48, "(neg 0.75)", -0.75L, "", "sign change"},
};

TEST_F(TypedRoutines, Results) {
    for (const TypedCase& c : TypedCases) {
        NodePtr tree = ListTree(c.Tree, Depot, c.Type);
        const EvaluationResult r = EvaluateTypedTree(*tree);
        // Compared for value rows too, so a correct value with a stray message still fails.
        EXPECT_EQ(r.ErrorText, c.Message) << int(c.Type) << " " << c.Tree << ": " << c.Why;
        // With a message expected, the value is not looked at, and the 0 in those rows' Expected
        // column is only a filler.
        if (c.Message.empty()) {
            EXPECT_EQ(r.Value, c.Expected) << int(c.Type) << " " << c.Tree << ": " << c.Why
                                           << " gave " << static_cast<double>(r.Value);
        }
    }
}

TEST_F(TypedRoutines, Real48KeepsItsPrecision) {
    NodePtr tree = ListTree("(/ 1 3)", Depot, dtReal48);
    const Extended r = EvaluateTypedTree(*tree).Value;
    // The six-byte real has 40 significant bits, so neighbours near 1/3 lie 2^-41 apart. The limit
    // 2^-40 allows two such steps.
    EXPECT_LE(std::fabs(r - 1.0L / 3.0L), 0x1p-40L);
    // A value that had passed through single precision would survive this round trip unchanged; 40
    // significant bits of 1/3 do not.
    EXPECT_NE(r, static_cast<Extended>(static_cast<float>(r))); // more than single precision
}

TEST_F(TypedRoutines, RandomIntegersStayBelowTheRange) {
    for (const std::uint8_t type : {dtWord, dtInteger, dtLongInt}) {
        NodePtr tree = ListTree("(rnd 10)", Depot, type);
        // One tree is evaluated repeatedly and may give a new number each time; the fixture's
        // fixed seed keeps the sequence repeatable.
        for (int i = 0; i < 50; ++i) {
            const Extended r = EvaluateTypedTree(*tree).Value;
            EXPECT_TRUE(r >= 0 && r < 10 && r == std::trunc(r)) << int(type) << ": " << double(r);
        }
        // As dtWord or dtInteger the constant is already stored as 0 by ListTree. As dtLongInt it
        // stays 65536, so there the routine itself has to cut it to 16 bits.
        NodePtr zero = ListTree("(rnd 65536)", Depot, type); // low 16 bits 0: the range 0
        EXPECT_EQ(EvaluateTypedTree(*zero).Value, 0) << int(type);
    }
}

// The result would be 2^63, one more than a signed 64-bit number can hold. The smaller integer
// types wrap in this case, as the table shows for -32768, and other dtComp faults end up in
// ErrorText.
TEST_F(TypedRoutines, NegatingTheMostNegativeCompFaults) {
    // The one negation that can fault; it reaches the caller of Evaluate.
    NodePtr tree = ListTree("(neg -9223372036854775808)", Depot, dtComp);
    // The throw comes from the evaluation, since ListTree has already built the tree outside the
    // macro.
    EXPECT_THROW(EvaluateTypedTree(*tree), EInvalidOp);
}

TEST_F(TypedRoutines, TypedVariablesAreRead) {
    NodePtr tree = ListTree("(* n 3)", Depot, dtLongInt);
    // SetValue is given an address, so the variable must have the storage form of the tree's type,
    // here 32 bits for dtLongInt.
    const std::int32_t n = -7;
    // Set after the tree was built, which shows that the node reads the variable on evaluation and
    // does not keep its value from creation.
    Depot.SetValue("n", &n);
    EXPECT_EQ(EvaluateTypedTree(*tree).Value, -21);
}

} // namespace
} // namespace kalmor
