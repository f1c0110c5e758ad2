// The variable depot: the variables of one formula context, sorted by upper-cased name and
// looked up without regard to letter case.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/extended.h"
#include "engine/values/single_variable.h"

namespace kalmor {

class TKaVarDepot {
  public:
    TKaVarDepot() = default;
    ~TKaVarDepot();
    TKaVarDepot(const TKaVarDepot&) = delete;
    TKaVarDepot& operator=(const TKaVarDepot&) = delete;

    // Destroys every variable, first position to last.
    void Clear();
    // An independent depot with a copy of every variable under the same key, same order.
    std::unique_ptr<TKaVarDepot> Clone() const;

    // Look-up-or-create: the variable of that key, created with value 0 when missing.
    TKaSingleVariable* AddVariable(std::string_view name, std::uint8_t dataType);
    // Set-or-create: overwritten when present with the same type, replaced at the same
    // position when present with another type, created when missing.
    TKaSingleVariable* AssignVariable(std::string_view name, const void* value,
                                      std::uint8_t dataType);
    // Copies the bytes into the existing variable; ENotExistingVariable when there is none.
    void SetValue(std::string_view name, const void* value);
    // AsExtended of the variable; ENotExistingVariable when there is none.
    Extended GetValue(std::string_view name) const;

    int IndexOf(std::string_view name) const;
    int Count() const { return static_cast<int>(Items_.size()); }
    TKaSingleVariable* VariableAt(int index) const;

  private:
    struct Item {
        std::string Key;
        std::unique_ptr<TKaSingleVariable> Variable;
    };
    // Position of the first item whose key is not below name's key; builds no key.
    std::size_t LowerBound(std::string_view name) const;
    // Whether the item at pos (if any) has name's key.
    bool HasKeyAt(std::size_t pos, std::string_view name) const;
    // Puts variable in at pos (LowerBound of name) under name's key, which no item has yet.
    TKaSingleVariable* Insert(std::size_t pos, std::string_view name,
                              std::unique_ptr<TKaSingleVariable> variable);

    std::vector<Item> Items_;
};

} // namespace kalmor
