// The variable depot: variables kept sorted by their upper-cased names.
#include "engine/values/var_depot.h"

#include <algorithm>
#include <cassert>

#include "engine/platform/text_case.h"
#include "engine/values/data_type.h"
#include "engine/values/sized_block.h"
#include "engine/values/variable_errors.h"

namespace kalmor {

TKaVarDepot::~TKaVarDepot() { Clear(); }

void TKaVarDepot::Clear() {
    // Resetting the pointers one by one fixes the order of destruction, which clearing the vector
    // alone would leave unspecified.
    for (auto& item : Items_)
        item.Variable.reset();
    Items_.clear();
}

std::unique_ptr<TKaVarDepot> TKaVarDepot::Clone() const {
    auto copy = std::make_unique<TKaVarDepot>();
    copy->Items_.reserve(Items_.size());
    // The source is already sorted, so appending in the same order keeps the copy searchable
    // without sorting again.
    for (const auto& item : Items_)
        copy->Items_.push_back({item.Key, item.Variable->Clone()});
    return copy;
}

// Keys are upper-cased already, and upper-casing them again changes nothing: comparing a key
// with a name without regard to case is comparing it with the name's key.
std::size_t TKaVarDepot::LowerBound(std::string_view name) const {
    // With keys A and C, the name b gives 1, and d gives 2, which equals the size and is no item's
    // position.
    const auto it = std::lower_bound(
        Items_.begin(), Items_.end(), name,
        [](const Item& item, std::string_view n) { return CompareText(item.Key, n) < 0; });
    return static_cast<std::size_t>(it - Items_.begin());
}

bool TKaVarDepot::HasKeyAt(std::size_t pos, std::string_view name) const {
    return pos < Items_.size() && CompareText(Items_[pos].Key, name) == 0;
}

// A variable found under the name comes back with its own type and value; dataType counts only for
// a new one.
TKaSingleVariable* TKaVarDepot::AddVariable(std::string_view name, std::uint8_t dataType) {
    const std::size_t pos = LowerBound(name);
    if (HasKeyAt(pos, name))
        return Items_[pos].Variable.get();
    // A code without a size gives -1, clamped here to 0. The block's data is then null, and the
    // constructor raises EWrongDataType before reading it, so nothing is inserted.
    SizedBlock zero(static_cast<std::uint16_t>(std::max(SizeOfDataType(dataType), 0)));
    return Insert(pos, name,
                  std::make_unique<TKaSingleVariable>(std::string(name), zero.Data(), dataType));
}

TKaSingleVariable* TKaVarDepot::AssignVariable(std::string_view name, const void* value,
                                               std::uint8_t dataType) {
    const std::size_t pos = LowerBound(name);
    if (!HasKeyAt(pos, name))
        return Insert(pos, name,
                      std::make_unique<TKaSingleVariable>(std::string(name), value, dataType));
    auto& slot = Items_[pos].Variable;
    // The same type overwrites the bytes in place, so pointers to the variable stay valid.
    if (slot->DataType() == dataType) {
        slot->SetRawValue(value);
        return slot.get();
    }
    // The new variable is complete before the old one is destroyed, so a failure keeps the old one
    // and value may point into its bytes. Earlier pointers to the old variable dangle afterwards.
    slot = std::make_unique<TKaSingleVariable>(std::string(name), value, dataType);
    return slot.get();
}

TKaSingleVariable* TKaVarDepot::Insert(std::size_t pos, std::string_view name,
                                       std::unique_ptr<TKaSingleVariable> variable) {
    // Taken before the move empties variable. It outlives later insertions, since the vector
    // shifts only the owning pointers, while indexes from pos on move up by one.
    auto* result = variable.get();
    Items_.insert(Items_.begin() + static_cast<std::ptrdiff_t>(pos),
                  Item{UpperCase(name), std::move(variable)});
    return result;
}

int TKaVarDepot::IndexOf(std::string_view name) const {
    const std::size_t pos = LowerBound(name);
    return HasKeyAt(pos, name) ? static_cast<int>(pos) : -1;
}

void TKaVarDepot::SetValue(std::string_view name, const void* value) {
    const int index = IndexOf(name);
    if (index < 0)
        throw ENotExistingVariable(name);
    // The count of bytes read follows the variable's stored type, so value must supply that many.
    Items_[static_cast<std::size_t>(index)].Variable->SetRawValue(value);
}

Extended TKaVarDepot::GetValue(std::string_view name) const {
    const int index = IndexOf(name);
    if (index < 0)
        throw ENotExistingVariable(name);
    return Items_[static_cast<std::size_t>(index)].Variable->AsExtended();
}

TKaSingleVariable* TKaVarDepot::VariableAt(int index) const {
    // The caller must rule out the -1 that IndexOf gives for a missing name.
    assert(index >= 0 && index < Count() && "VariableAt: index out of range");
    return Items_[static_cast<std::size_t>(index)].Variable.get();
}

} // namespace kalmor
