// The "Funktionen" part of the variable-values dialog without widgets: a working copy of the
// own functions, changed row by row and applied on "OK".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/parser/definition_store.h"
#include "engine/platform/number_format.h"

namespace kalmor {

class TKaVarDepot;

class FunctionGrid {
  public:
    // The rows start as the store's definitions; they are checked against depot's variables.
    // An edited row is read in format.
    FunctionGrid(const TKaDefinitionStore& store, TKaVarDepot& depot, NumberFormat format);

    int Count() const { return Working_.Count(); }
    // Each row as the file keeps it: "NAME(VAR; VAR) = TERM".
    std::vector<std::string> Rows() const;
    // Puts text in place of the row at index (a new row at Count). A text that names another
    // function renames it. The refusal's message is returned, the rows unchanged.
    std::optional<std::string> Edit(int index, std::string_view text);
    // Removes the row; refused (its message returned) while another row calls it.
    std::optional<std::string> Remove(int index);
    // "OK": the store takes the rows.
    void ApplyTo(TKaDefinitionStore& store) const { store = Working_; }

  private:
    TKaDefinitionStore Working_;
    TKaVarDepot& Depot_;
    NumberFormat Format_;
};

} // namespace kalmor
