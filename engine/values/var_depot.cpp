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
    for (auto& item : Items_)
        item.Variable.reset();
    Items_.clear();
}

std::unique_ptr<TKaVarDepot> TKaVarDepot::Clone() const {
    auto copy = std::make_unique<TKaVarDepot>();
    copy->Items_.reserve(Items_.size());
    for (const auto& item : Items_)
        copy->Items_.push_back({item.Key, item.Variable->Clone()});
    return copy;
}

std::size_t TKaVarDepot::LowerBound(const std::string& key) const {
    const auto it = std::lower_bound(Items_.begin(), Items_.end(), key,
                                     [](const Item& item, const std::string& k) { return item.Key < k; });
    return static_cast<std::size_t>(it - Items_.begin());
}

TKaSingleVariable* TKaVarDepot::AddVariable(std::string_view name, std::uint8_t dataType) {
    std::string key = UpperCase(name);
    const std::size_t pos = LowerBound(key);
    if (pos < Items_.size() && Items_[pos].Key == key)
        return Items_[pos].Variable.get();
    SizedBlock zero(static_cast<std::uint16_t>(std::max(SizeOfDataType(dataType), 0)));
    auto variable = std::make_unique<TKaSingleVariable>(std::string(name), zero.Data(), dataType);
    auto* result = variable.get();
    Items_.insert(Items_.begin() + static_cast<std::ptrdiff_t>(pos),
                  Item{std::move(key), std::move(variable)});
    return result;
}

TKaSingleVariable* TKaVarDepot::AssignVariable(std::string_view name, const void* value,
                                               std::uint8_t dataType) {
    std::string key = UpperCase(name);
    const std::size_t pos = LowerBound(key);
    if (pos < Items_.size() && Items_[pos].Key == key) {
        auto& slot = Items_[pos].Variable;
        if (slot->DataType() == dataType) {
            slot->SetRawValue(value);
            return slot.get();
        }
        auto replacement = std::make_unique<TKaSingleVariable>(std::string(name), value, dataType);
        slot = std::move(replacement);
        return slot.get();
    }
    auto variable = std::make_unique<TKaSingleVariable>(std::string(name), value, dataType);
    auto* result = variable.get();
    Items_.insert(Items_.begin() + static_cast<std::ptrdiff_t>(pos),
                  Item{std::move(key), std::move(variable)});
    return result;
}

int TKaVarDepot::IndexOf(std::string_view name) const {
    const std::string key = UpperCase(name);
    const std::size_t pos = LowerBound(key);
    if (pos < Items_.size() && Items_[pos].Key == key)
        return static_cast<int>(pos);
    return -1;
}

void TKaVarDepot::SetValue(std::string_view name, const void* value) {
    const int index = IndexOf(name);
    if (index < 0)
        throw ENotExistingVariable(name);
    Items_[static_cast<std::size_t>(index)].Variable->SetRawValue(value);
}

Extended TKaVarDepot::GetValue(std::string_view name) const {
    const int index = IndexOf(name);
    if (index < 0)
        throw ENotExistingVariable(name);
    return Items_[static_cast<std::size_t>(index)].Variable->AsExtended();
}

TKaSingleVariable* TKaVarDepot::VariableAt(int index) const {
    assert(index >= 0 && index < Count() && "VariableAt: index out of range");
    return Items_[static_cast<std::size_t>(index)].Variable.get();
}

} // namespace kalmor
