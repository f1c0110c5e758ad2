// The node codes: kinds, operators and functions, with the operators' printed texts.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kalmor {

enum : std::uint16_t {
    nkConstant = 1,
    nkVariable = 2,
    opAdd = 22,
    opMul = 24,
    opDiv = 25,
    opPow = 26,
    opNeg = 27,
    fnExp = 41,
    fnLn = 42,
    fnLog = 43,
    fnLd = 44,
    fnSqr = 45,
    fnSqrt = 46,
    fnSin = 51,
    fnCos = 52,
    fnTan = 53,
    fnCot = 54,
    fnArcSin = 55,
    fnArcCos = 56,
    fnArcTan = 57,
    fnArcCot = 58,
    fnSinh = 59,
    fnCosh = 60,
    fnTanh = 61,
    fnCoth = 62,
    fnArcSinh = 63,
    fnArcCosh = 64,
    fnArcTanh = 65,
    fnArcCoth = 66,
    fnTrunc = 70,
    fnRound = 71,
    fnFrac = 72,
    fnSgn = 80,
    fnAbs = 81,
    fnZero = 82,
    fnHeav = 83,
    fnCeil = 90,
    fnFloor = 91,
    fnPhase = 100,
    fnRnd = 110,
    opFact = 200,
    opSub = 501,
};

// Code families.
constexpr bool IsLeafCode(std::uint16_t code) { return code < 10; }
constexpr bool IsFunctionFamilyCode(std::uint16_t code) { return code >= 40; }

struct NodeCodeEntry {
    std::uint16_t Code;
    std::string_view Text;
};

// Fixed printed texts of the operators (leaves print their value or name); the functions'
// texts are in the function table (engine/tree/function_table.h, with NodeCodeText).
inline constexpr std::array<NodeCodeEntry, 6> OperatorTexts = {{
    {opAdd, "+"},
    {opMul, "*"},
    {opDiv, "/"},
    {opPow, "^"},
    {opNeg, "-"},
    {opSub, ""},
}};

} // namespace kalmor
