// Tests of the checked extended arithmetic: the three faults and their messages.
#include "engine/platform/math_error.h"

#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace kalmor {
namespace {

// Runs the checked operations through tables of lambdas and compares each outcome with an expected
// value or with the exception of an expected fault. The first test settles which inputs fault and
// which return normally; the second provokes one example of each fault and compares the text the
// exception carries. Max, the largest finite Extended, is the operand that any doubling, or a
// division by one half, must push out of range.
constexpr Extended Max = std::numeric_limits<Extended>::max();

// Stands for the exception type the loop below expects: EInvalidOp, EZeroDivide or EOverflow. With
// None the call has to return, and only then does the row's Value count.
enum class Fault { None, InvalidOp, ZeroDivide, Overflow };

struct FaultCase {
    const char* Note;
    // Deferred, so that the operation runs inside the EXPECT macro of the loop. Called while the
    // table is being built, the first fault would end the test before a single row was checked.
    std::function<Extended()> Run;
    Fault Expected;
    Extended Value; // result when no fault is expected
};

TEST(CheckedArithmetic, FaultsAndResults) {
    // Several rows sit on a boundary. 2^63 is one more than the largest signed 64-bit integer and
    // must fault, while -2^63 is the smallest one and must fit. Ties go to the even neighbour, so
    // 2.5 gives 2 and -3.5 gives -4, whereas truncation takes -2.9 to -2.
    const FaultCase cases[] = {
        {"1/0 is a division by zero", [] { return CheckedDiv(1.0L, 0.0L); }, Fault::ZeroDivide, 0},
        {"-1/-0 too", [] { return CheckedDiv(-1.0L, -0.0L); }, Fault::ZeroDivide, 0},
        {"0/0 is an invalid operation", [] { return CheckedDiv(0.0L, 0.0L); }, Fault::InvalidOp, 0},
        {"max*2 overflows", [] { return CheckedMul(Max, 2.0L); }, Fault::Overflow, 0},
        {"max+max overflows", [] { return CheckedAdd(Max, Max); }, Fault::Overflow, 0},
        {"-max-max overflows", [] { return CheckedSub(-Max, Max); }, Fault::Overflow, 0},
        {"quotient beyond the range", [] { return CheckedDiv(Max, 0.5L); }, Fault::Overflow, 0},
        {"underflow is no fault", [] { return CheckedMul(1e-4000L, 1e-4000L); }, Fault::None, 0},
        {"exp of a huge argument", [] { return CheckedExp(20000.0L); }, Fault::Overflow, 0},
        {"exp of a very negative argument is 0", [] { return CheckedExp(-20000.0L); }, Fault::None,
         0},
        {"ln 0", [] { return CheckedLn(0.0L); }, Fault::InvalidOp, 0},
        {"ln of a negative number", [] { return CheckedLn(-1.0L); }, Fault::InvalidOp, 0},
        {"sqrt of a negative number", [] { return CheckedSqrt(-1e-4000L); }, Fault::InvalidOp, 0},
        {"sqrt of -0 is -0", [] { return CheckedSqrt(-0.0L); }, Fault::None, 0},
        {"trunc beyond 64 bits", [] { return Extended(CheckedTruncToInt64(9.3e18L)); },
         Fault::InvalidOp, 0},
        {"trunc toward zero", [] { return Extended(CheckedTruncToInt64(-2.9L)); }, Fault::None, -2},
        {"round ties to even down", [] { return Extended(CheckedRoundToInt64(2.5L)); }, Fault::None,
         2},
        {"round ties to even up", [] { return Extended(CheckedRoundToInt64(-3.5L)); }, Fault::None,
         -4},
        {"-2^63 fits", [] { return Extended(CheckedRoundToInt64(-9223372036854775808.0L)); },
         Fault::None, -9223372036854775808.0L},
        {"2^63 does not", [] { return Extended(CheckedRoundToInt64(9223372036854775808.0L)); },
         Fault::InvalidOp, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Note);
        switch (c.Expected) {
        case Fault::None:
            // Exact comparison works here because the expected values are zero, small integers or
            // a power of two, which Extended holds without rounding.
            EXPECT_EQ(c.Run(), c.Value);
            break;
        case Fault::InvalidOp:
            EXPECT_THROW(c.Run(), EInvalidOp);
            break;
        case Fault::ZeroDivide:
            EXPECT_THROW(c.Run(), EZeroDivide);
            break;
        case Fault::Overflow:
            EXPECT_THROW(c.Run(), EOverflow);
            break;
        }
    }
}

TEST(CheckedArithmetic, MessagesAreThePlatformTexts) {
    struct Case {
        const char* Note;
        std::function<void()> Run;
        std::string Message;
    };
    const Case cases[] = {
        {"invalid operation", [] { CheckedLn(-1.0L); }, "Fehler bei Gleitkomma-Operation"},
        {"division by zero", [] { CheckedDiv(3.0L, 0.0L); }, "Gleitkommadivision durch Null"},
        {"overflow", [] { CheckedMul(Max, Max); }, "Überlauf bei Gleitkomma-Operation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Note);
        try {
            c.Run();
            // Reached only when the call returned. The checks sit in the handler, so without this
            // line a missing fault would pass unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const EMathError& e) {
            // The handler takes the base type, so one loop serves all three faults. Message is a
            // std::string, hence characters are compared and not pointers.
            EXPECT_EQ(e.what(), c.Message);
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
}

} // namespace
} // namespace kalmor
