// The function-name lists and the engine's global list.
#include "engine/tree/function_list.h"

#include <algorithm>
#include <cassert>

#include "engine/platform/text_case.h"
#include "engine/tree/function_table.h"

namespace kalmor {

const std::string& TKaAbstractFunctionList::Name(int position) const {
    // Without asserts a bad position indexes past the vector, so a -1 from FindFunction must be
    // caught by the caller.
    assert(position >= 0 && position < Count() && "function list position out of range");
    return Functions_[static_cast<std::size_t>(position)].Name;
}

std::uint16_t TKaAbstractFunctionList::FunctionCode(int position) const {
    assert(position >= 0 && position < Count() && "function list position out of range");
    return Functions_[static_cast<std::size_t>(position)].Code;
}

int TKaAbstractFunctionList::FindFunction(std::string_view name) const {
    // The search runs over positions sorted by name. It needs the same CompareText order that Fill
    // sorted by.
    const auto found = std::lower_bound(
        NameIndex_.begin(), NameIndex_.end(), name, [this](int position, std::string_view key) {
            return CompareText(Functions_[static_cast<std::size_t>(position)].Name, key) < 0;
        });
    // lower_bound gives the first name not below the key, which need not match: "Cosi" falls after
    // Cosh and lands on Cot, so the result is -1.
    if (found == NameIndex_.end() ||
        !SameText(Functions_[static_cast<std::size_t>(*found)].Name, name))
        return -1;
    return *found;
}

// Leaves NameIndex_ alone, so a name added after Fill has sorted would not be found.
void TKaAbstractFunctionList::AddFunction(std::string name, std::uint16_t code) {
    Functions_.push_back({std::move(name), code});
}

void TKaAbstractFunctionList::Fill() {
    assert(Functions_.empty() && "a function list is filled once");
    // A virtual call during construction: it reaches the override only because the concrete
    // class's constructor runs Fill; from the base constructor it would be a pure virtual call.
    FillFunctions();
    NameIndex_.resize(Functions_.size());
    for (std::size_t i = 0; i < NameIndex_.size(); ++i)
        NameIndex_[i] = static_cast<int>(i);
    // Stable, so names equal but for case stay in list order and FindFunction returns the
    // earliest.
    std::stable_sort(NameIndex_.begin(), NameIndex_.end(), [this](int a, int b) {
        return CompareText(Functions_[static_cast<std::size_t>(a)].Name,
                           Functions_[static_cast<std::size_t>(b)].Name) < 0;
    });
}

void TKaRealFunctionList::FillFunctions() {
    // The named rows of the function table in its order, an alias before its name.
    for (const TKaFunctionRow& row : FunctionTable) {
        // The trunc row gives Int, then Trunc, both with fnTrunc; the factorial has neither name
        // and adds nothing.
        if (!row.Alias.empty())
            AddFunction(std::string(row.Alias), row.Code);
        if (!row.Name.empty())
            AddFunction(std::string(row.Name), row.Code);
    }
}

const TKaAbstractFunctionList& FunctionList() {
    static const TKaRealFunctionList list;
    return list;
}

} // namespace kalmor
