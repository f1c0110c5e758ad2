// The function-name lists and the engine's global list.
#include "engine/tree/function_list.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "engine/platform/text_case.h"
#include "engine/tree/node_codes.h"

namespace kalmor {

namespace {
struct NamedFunction {
    std::string_view Name;
    std::uint16_t Code;
};

// In menu order; Heav follows Ceil and Floor.
constexpr std::array<NamedFunction, 34> RealFunctionNames = {{
    {"Exp", fnExp},         {"Ln", fnLn},           {"Log", fnLog},         {"Ld", fnLd},
    {"Sqr", fnSqr},         {"Sqrt", fnSqrt},       {"Sin", fnSin},         {"Cos", fnCos},
    {"Tan", fnTan},         {"Cot", fnCot},         {"ArcSin", fnArcSin},   {"ArcCos", fnArcCos},
    {"ArcTan", fnArcTan},   {"ArcCot", fnArcCot},   {"Sinh", fnSinh},       {"Cosh", fnCosh},
    {"Tanh", fnTanh},       {"Coth", fnCoth},       {"ArcSinh", fnArcSinh}, {"ArcCosh", fnArcCosh},
    {"ArcTanh", fnArcTanh}, {"ArcCoth", fnArcCoth}, {"Int", fnTrunc},       {"Trunc", fnTrunc},
    {"Round", fnRound},     {"Frac", fnFrac},       {"Sgn", fnSgn},         {"Abs", fnAbs},
    {"Zero", fnZero},       {"Ceil", fnCeil},       {"Floor", fnFloor},     {"Heav", fnHeav},
    {"Phase", fnPhase},     {"Rnd", fnRnd},
}};

static_assert(RealFunctionNames.front().Code == fnExp && RealFunctionNames.back().Code == fnRnd);
static_assert(RealFunctionNames[31].Name == "Heav");
} // namespace

const std::string& TKaAbstractFunctionList::Name(int position) const {
    assert(position >= 0 && position < Count() && "function list position out of range");
    return Functions_[static_cast<std::size_t>(position)].Name;
}

std::uint16_t TKaAbstractFunctionList::FunctionCode(int position) const {
    assert(position >= 0 && position < Count() && "function list position out of range");
    return Functions_[static_cast<std::size_t>(position)].Code;
}

int TKaAbstractFunctionList::FindFunction(std::string_view name) const {
    const auto found = std::lower_bound(
        NameIndex_.begin(), NameIndex_.end(), name, [this](int position, std::string_view key) {
            return CompareText(Functions_[static_cast<std::size_t>(position)].Name, key) < 0;
        });
    if (found == NameIndex_.end() ||
        !SameText(Functions_[static_cast<std::size_t>(*found)].Name, name))
        return -1;
    return *found;
}

void TKaAbstractFunctionList::AddFunction(std::string name, std::uint16_t code) {
    Functions_.push_back({std::move(name), code});
}

void TKaAbstractFunctionList::Fill() {
    assert(Functions_.empty() && "a function list is filled once");
    FillFunctions();
    NameIndex_.resize(Functions_.size());
    for (std::size_t i = 0; i < NameIndex_.size(); ++i)
        NameIndex_[i] = static_cast<int>(i);
    std::stable_sort(NameIndex_.begin(), NameIndex_.end(), [this](int a, int b) {
        return CompareText(Functions_[static_cast<std::size_t>(a)].Name,
                           Functions_[static_cast<std::size_t>(b)].Name) < 0;
    });
}

void TKaRealFunctionList::FillFunctions() {
    for (const NamedFunction& f : RealFunctionNames)
        AddFunction(std::string(f.Name), f.Code);
}

const TKaAbstractFunctionList& FunctionList() {
    static const TKaRealFunctionList list;
    return list;
}

} // namespace kalmor
