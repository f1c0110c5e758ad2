// Tests of the variable depot: order, case-insensitive keys, assignment, copies, messages.
#include "engine/values/var_depot.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/values/data_type.h"
#include "engine/values/variable_errors.h"

namespace kalmor {
namespace {

// Reads by index, so comparing the result with a list checks order, spelling and count at once.
std::vector<std::string> Names(const TKaVarDepot& depot) {
    std::vector<std::string> names;
    for (int i = 0; i < depot.Count(); ++i)
        names.push_back(depot.VariableAt(i)->Name());
    return names;
}

// The depot gets the address of the parameter x, which lives only for this call. No type is passed
// along, and the tests use this helper on dtExtended variables only.
void Set(TKaVarDepot& depot, const char* name, Extended x) { depot.SetValue(name, &x); }

TEST(VarDepot, OrderIgnoresCase) {
    struct Case {
        const char* Note;
        std::vector<std::string> Created;
        std::vector<std::string> Listed;
    };
    // Listed is the order by index after all names are created. In the last case four names share
    // two keys, x and äx, so two variables remain, each under the spelling that came first.
    const Case cases[] = {
        {"b, A, c list as A, b, c", {"b", "A", "c"}, {"A", "b", "c"}},
        {"prefix before longer name", {"xy", "X", "x1"}, {"X", "x1", "xy"}},
        {"umlaut after the ASCII letters", {"äb", "z", "Ab"}, {"Ab", "z", "äb"}},
        {"one variable per key, first spelling kept", {"x", "X", "Äx", "äX"}, {"x", "Äx"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Note);
        TKaVarDepot depot;
        for (const auto& name : c.Created)
            depot.AddVariable(name, dtExtended);
        EXPECT_EQ(Names(depot), c.Listed);
        // The position found by name has to agree with the position in the listing.
        for (std::size_t i = 0; i < c.Listed.size(); ++i)
            EXPECT_EQ(depot.IndexOf(c.Listed[i]), static_cast<int>(i));
    }
}

TEST(VarDepot, AddVariableLooksUpOrCreates) {
    TKaVarDepot depot;
    TKaSingleVariable* x = depot.AddVariable("x", dtExtended);
    // Comparing pointers shows that the very same variable comes back, not an equal one.
    EXPECT_EQ(depot.AddVariable("X", dtExtended), x);
    EXPECT_EQ(depot.Count(), 1);
    EXPECT_EQ(x->Name(), "x");
    EXPECT_EQ(depot.GetValue("X"), 0.0L);
    // An existing variable is returned unchanged even when another type is asked for.
    EXPECT_EQ(depot.AddVariable("x", dtInteger), x);
    EXPECT_EQ(x->DataType(), dtExtended);
    // Every new variable starts at 0, whatever its type.
    EXPECT_EQ(depot.AddVariable("w", dtWord)->AsExtended(), 0.0L);
    EXPECT_EQ(depot.AddVariable("r", dtReal48)->AsExtended(), 0.0L);
}

TEST(VarDepot, AssignVariable) {
    TKaVarDepot depot;
    depot.AddVariable("a", dtExtended);
    depot.AddVariable("c", dtExtended);
    // Created last but sorted between a and c, so b sits at index 1. That makes the position check
    // after the replacement meaningful.
    TKaSingleVariable* b = depot.AddVariable("b", dtExtended);

    const Extended five = 5.0L;
    EXPECT_EQ(depot.AssignVariable("B", &five, dtExtended), b) << "same type: same variable";
    EXPECT_EQ(depot.GetValue("b"), 5.0L);
    EXPECT_EQ(b->Name(), "b");

    // The value passed by address has to be of the kind the type argument names; here dtInteger
    // goes with a 16-bit integer.
    const std::int16_t seven = 7;
    // A different type swaps the variable for a new one. It takes over the slot but carries the
    // spelling of this call, B. From here on the test uses the returned pointer and leaves b
    // alone.
    TKaSingleVariable* replaced = depot.AssignVariable("B", &seven, dtInteger);
    EXPECT_EQ(depot.Count(), 3);
    EXPECT_EQ(depot.VariableAt(1), replaced) << "replacement keeps the position";
    EXPECT_EQ(replaced->DataType(), dtInteger);
    EXPECT_EQ(replaced->Name(), "B");
    EXPECT_EQ(depot.GetValue("b"), 7.0L);

    // A name not yet present is created by the assignment. It sorts behind a, B and c, so its
    // index is 3.
    const Extended one = 1.0L;
    TKaSingleVariable* d = depot.AssignVariable("d", &one, dtExtended);
    EXPECT_EQ(depot.IndexOf("D"), 3);
    EXPECT_EQ(d->AsExtended(), 1.0L);
}

TEST(VarDepot, MissingVariableMessages) {
    struct Case {
        const char* Note;
        const char* Name;
        std::string Message;
    };
    const Case cases[] = {
        {"name as the caller wrote it", "Y", "Variable Y existiert nicht!"},
        {"umlaut kept", "äq", "Variable äq existiert nicht!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Note);
        TKaVarDepot depot;
        depot.AddVariable("other", dtExtended);
        // ADD_FAILURE only records a failure, so the handler below does not swallow it. An
        // exception of another type would leave the test body and fail the test as well.
        try {
            depot.GetValue(c.Name);
            ADD_FAILURE() << "GetValue did not raise";
        } catch (const ENotExistingVariable& e) {
            // Message is a std::string, so the texts are compared, not the addresses.
            EXPECT_EQ(e.what(), c.Message);
        }
        const Extended x = 1.0L;
        try {
            depot.SetValue(c.Name, &x);
            ADD_FAILURE() << "SetValue did not raise";
        } catch (const EKaVariable& e) {
            EXPECT_EQ(e.what(), c.Message);
        }
        // Neither failed call may have created the variable as a side effect: only "other" is
        // left.
        EXPECT_EQ(depot.Count(), 1);
        EXPECT_EQ(depot.IndexOf(c.Name), -1);
    }
}

TEST(VarDepot, CloneIsIndependent) {
    TKaVarDepot depot;
    for (const char* name : {"b", "A", "c"})
        depot.AddVariable(name, dtExtended);
    // Written under "a" although the variable was created as "A"; the copy must take over this
    // value and not start at 0.
    Set(depot, "a", 1.5L);
    auto copy = depot.Clone();
    EXPECT_EQ(Names(*copy), Names(depot));
    EXPECT_EQ(copy->GetValue("A"), 1.5L);
    Set(*copy, "a", 2.5L);
    copy->AddVariable("d", dtExtended);
    EXPECT_EQ(depot.GetValue("a"), 1.5L);
    EXPECT_EQ(depot.Count(), 3);
    // Different objects at the same index show that the variables themselves were copied, not just
    // the pointers to them.
    EXPECT_NE(copy->VariableAt(0), depot.VariableAt(0));
    // The copy keeps working after the source is gone.
    depot.Clear();
    EXPECT_EQ(copy->GetValue("a"), 2.5L);
    EXPECT_EQ(copy->IndexOf("C"), 2);
}

TEST(VarDepot, Clear) {
    TKaVarDepot depot;
    // Clearing a depot that is already empty has to be harmless.
    depot.Clear();
    EXPECT_EQ(depot.Count(), 0);
    depot.AddVariable("x", dtExtended);
    depot.AddVariable("y", dtExtended);
    depot.Clear();
    EXPECT_EQ(depot.Count(), 0);
    EXPECT_EQ(depot.IndexOf("x"), -1);
    EXPECT_EQ(depot.AddVariable("x", dtExtended)->AsExtended(), 0.0L);
}

TEST(VarDepot, SetAsExtendedThroughTheDepot) {
    struct Case {
        const char* Note;
        std::uint8_t Type;
        Extended X;
        Extended Stored;
    };
    // The expected integers and words fit adding one half and then cutting off the fraction: 2.5
    // becomes 3.0, -2.5 becomes -2.0, and -3 becomes -2.5 and so -2. Words then wrap modulo 65536,
    // which gives 70000 - 65536 = 4464 and 65536 - 2 = 65534. For comp, 1e10 is beyond 32 bits and
    // the lowest 32-bit integer is expected.
    const Case cases[] = {
        {"integer 2.5", dtInteger, 2.5L, 3},          {"integer -2.5", dtInteger, -2.5L, -2},
        {"word 70000", dtWord, 70000, 4464},          {"word -3", dtWord, -3, 65534},
        {"comp 1e10", dtComp, 1e10L, -2147483648.0L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Note);
        TKaVarDepot depot;
        // Stores through the pointer AddVariable returned and reads through the depot under the
        // other letter case, so both ways must reach the same variable.
        depot.AddVariable("v", c.Type)->SetAsExtended(c.X);
        EXPECT_EQ(depot.GetValue("V"), c.Stored);
    }
}

} // namespace
} // namespace kalmor
