// A variable: a named value of one numeric storage type.
#include "engine/values/single_variable.h"

#include <cstring>

#include "engine/values/data_type.h"
#include "engine/values/type_conversion.h"
#include "engine/values/variable_errors.h"

namespace kalmor {

TKaSingleVariable::TKaSingleVariable(std::string name, const void* initialValue,
                                     std::uint8_t dataType)
    : Name_(std::move(name)), DataType_(dataType),
      ValueSize_(static_cast<std::int16_t>(SizeOfDataType(dataType))) {
    if (ValueSize_ < 0)
        throw EWrongDataType();
    Value_.GetSizedMem(static_cast<std::uint16_t>(ValueSize_));
    std::memcpy(Value_.Data(), initialValue, static_cast<std::size_t>(ValueSize_));
}

std::unique_ptr<TKaSingleVariable> TKaSingleVariable::Clone() const {
    return std::make_unique<TKaSingleVariable>(Name_, Value_.Data(), DataType_);
}

void TKaSingleVariable::SetRawValue(const void* source) {
    std::memmove(Value_.Data(), source, static_cast<std::size_t>(ValueSize_));
}

Extended TKaSingleVariable::AsExtended() const { return ValueAsExtended(Value_.Data(), DataType_); }

void TKaSingleVariable::StoreConverted(Extended x) {
    // Convert into a scratch block first, so that a failure leaves the value unchanged.
    SizedBlock scratch(static_cast<std::uint16_t>(ValueSize_));
    StoreExtended(scratch.Data(), DataType_, x);
    SetRawValue(scratch.Data());
}

} // namespace kalmor
