// The node code table: kinds, operators and functions, with their printed texts.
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

// Fixed printed texts of the operator and function codes (leaves print their value or name).
inline constexpr std::array<NodeCodeEntry, 40> NodeCodeTexts = {{
    {opAdd, "+"},        {opMul, "*"},         {opDiv, "/"},          {opPow, "^"},
    {opNeg, "-"},        {fnExp, "exp"},       {fnLn, "ln"},          {fnLog, "log"},
    {fnLd, "ld"},        {fnSqr, "sqr"},       {fnSqrt, "sqrt"},      {fnSin, "sin"},
    {fnCos, "cos"},      {fnTan, "tan"},       {fnCot, "cot"},        {fnArcSin, "arcsin"},
    {fnArcCos, "arccos"}, {fnArcTan, "arctan"}, {fnArcCot, "arccot"},  {fnSinh, "sinh"},
    {fnCosh, "cosh"},    {fnTanh, "tanh"},     {fnCoth, "coth"},      {fnArcSinh, "arcsinh"},
    {fnArcCosh, "arccosh"}, {fnArcTanh, "arctanh"}, {fnArcCoth, "arccoth"}, {fnTrunc, "trunc"},
    {fnRound, "round"},  {fnFrac, "frac"},     {fnSgn, "sgn"},        {fnAbs, "abs"},
    {fnZero, "zero"},    {fnHeav, "heav"},     {fnCeil, "ceil"},      {fnFloor, "floor"},
    {fnPhase, "phase"},  {fnRnd, "rnd"},       {opFact, "!"},         {opSub, ""},
}};

// The fixed text of a code; the empty text for leaves, opSub and unknown codes.
constexpr std::string_view NodeCodeText(std::uint16_t code) {
    for (const auto& entry : NodeCodeTexts)
        if (entry.Code == code)
            return entry.Text;
    return {};
}

static_assert(NodeCodeText(fnTrunc) == "trunc" && NodeCodeText(opSub).empty());

} // namespace kalmor
