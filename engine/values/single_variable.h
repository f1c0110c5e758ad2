// A variable: a named value of one numeric storage type.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/extended.h"
#include "engine/values/block_extended.h"
#include "engine/values/data_type.h"
#include "engine/values/sized_block.h"

namespace kalmor {

class TKaSingleVariable {
  public:
    // Copies SizeOfDataType(dataType) bytes from initialValue. A code without a size raises
    // EWrongDataType before anything is read.
    TKaSingleVariable(std::string name, const void* initialValue, std::uint8_t dataType);
    TKaSingleVariable(const TKaSingleVariable&) = delete;
    TKaSingleVariable& operator=(const TKaSingleVariable&) = delete;

    std::unique_ptr<TKaSingleVariable> Clone() const;

    // Copies ValueSize bytes from source; no conversion.
    void SetRawValue(const void* source);
    Extended AsExtended() const;
    // Converts x to the variable's type; a failed conversion leaves the value unchanged.
    void SetAsExtended(Extended x) {
        if (DataType_ == dtExtended) // no conversion that could fail
            WriteBlockExtended(Value_.Data(), x);
        else
            StoreConverted(x);
    }

    const std::string& Name() const { return Name_; }
    std::byte* Value() { return Value_.Data(); }
    const std::byte* Value() const { return Value_.Data(); }
    std::uint8_t DataType() const { return DataType_; }
    std::int16_t ValueSize() const { return ValueSize_; }

  private:
    void StoreConverted(Extended x);

    std::string Name_;
    SizedBlock Value_;
    std::uint8_t DataType_;
    std::int16_t ValueSize_;
};

} // namespace kalmor
