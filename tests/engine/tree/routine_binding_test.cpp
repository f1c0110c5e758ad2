// Tests of routine binding at creation: the types without arithmetic, leaves of every type,
// operator codes without an operation, and copies that evaluate as their originals.
#include "engine/tree/routine_binding.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "engine/tree/evaluation.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/operator_node.h"
#include "engine/values/variable_errors.h"
#include "tests/engine/tree/list_tree.h"
#include "tests/engine/tree/node_count_fixture.h"

namespace kalmor {

namespace {

using RoutineBinding = TreeTest;

// Checks what is settled when a node is created and what shows only on evaluation. An operator of
// a type without arithmetic throws from Create, while a code without an operation yields a node
// that reports through ErrorText when evaluated. Constants need no arithmetic, so they also work
// for the refused types. Clones must give the same result as the tree they came from.
TEST_F(RoutineBinding, TypesWithoutArithmeticAreRefusedAtCreation) {
    for (const std::uint8_t type : {dtByte, dtShortInt, dtInt64})
        for (const std::uint16_t code : {opAdd, opNeg, fnSin, opFact}) {
            const int before = NodeCount();
            EXPECT_THROW(TKaOperatorNode::Create(type, code), EWrongDataType)
                << int(type) << " " << code;
            // The exception must not leave a half-built node alive, so the live count has to
            // return to its earlier value.
            EXPECT_EQ(NodeCount(), before) << "nothing left behind";
        }
}

TEST_F(RoutineBinding, LeavesOfEveryTypeCopyTheirBytes) {
    // All bytes differ and none is zero, so a shifted, short or overlong copy shows up.
    const std::array<std::byte, 8> value = {std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4},
                                            std::byte{5}, std::byte{6}, std::byte{7}, std::byte{8}};
    for (const std::uint8_t type : {dtByte, dtShortInt, dtInt64, dtWord, dtDouble}) {
        NodePtr leaf = TKaOperatorNode::CreateConstant(type, value.data());
        std::array<std::byte, 16> dest{};
        leaf->Evaluate(dest.data());
        const auto size = static_cast<std::size_t>(SizeOfDataType(type));
        EXPECT_EQ(std::memcmp(dest.data(), value.data(), size), 0) << int(type);
        // For dtWord, with two bytes, dest[2] must still be 0; a four-byte copy would leave 3
        // there.
        EXPECT_EQ(dest[size], std::byte{0}) << int(type) << ": only ValueSize bytes";
        EXPECT_TRUE(leaf->ErrorText.empty());
    }
}

TEST_F(RoutineBinding, OperatorCodesWithoutAnOperationAreRefused) {
    for (const std::uint8_t type : {dtExtended, dtLongInt, dtDouble}) {
        NodePtr tree = ListTree("(#30 1 2)", Depot, type);
        EXPECT_EQ(EvaluateTypedTree(*tree).ErrorText, MsgForbiddenOperation) << int(type);
    }
}

TEST_F(RoutineBinding, ClonesEvaluateAsTheirOriginals) {
    NodePtr tree = ListTree("(+ (^ x 3) (sin x) (neg (/ 1 x)))", Depot);
    const Extended x = 0.7L;
    Depot.SetValue("x", &x);
    NodePtr copy = tree->Clone(nullptr);
    // Exact equality without a tolerance, as both trees should do the same steps on the same x.
    EXPECT_EQ(EvaluateTree(*copy).Value, EvaluateTree(*tree).Value);
}

} // namespace
} // namespace kalmor
