// The "Funktionen" part of the variable-values dialog without widgets: a working copy of the
// own functions, changed row by row and applied on "OK".
#include "ui/core/input/function_grid.h"

#include "engine/parser/definition_errors.h"
#include "engine/platform/text_case.h"

namespace kalmor {

// Each edit is tried first and then taken whole or refused with the error's text, so the caller
// handles a message and no exception of that kind. The depot is held by reference and must outlive
// the grid. Row indexes are positions in the working store.
FunctionGrid::FunctionGrid(const TKaDefinitionStore& store, TKaVarDepot& depot, NumberFormat format)
    : Working_(store), Depot_(depot), Format_(format) {}

std::vector<std::string> FunctionGrid::Rows() const {
    std::vector<std::string> rows;
    for (int i = 0; i < Working_.Count(); ++i)
        rows.push_back(DefinitionText(Working_.At(i)));
    return rows;
}

std::optional<std::string> FunctionGrid::Edit(int index, std::string_view text) {
    // A throw from Define or Remove drops this copy, with Working_ still untouched.
    TKaDefinitionStore next = Working_;
    std::vector<std::string> order;
    for (int i = 0; i < Working_.Count(); ++i)
        order.push_back(Working_.At(i).Name);
    try {
        const std::string name = next.Define(text, Depot_, Format_).Name;
        if (index < Working_.Count()) {
            const std::string old = Working_.At(index).Name;
            order[static_cast<std::size_t>(index)] = name;
            // Define has already stored the new text; removing a name that counts as the same
            // would delete it again.
            if (!SameText(old, name))
                next.Remove(old);
        }
    } catch (const EKaDefinitionError& error) {
        return std::string(error.what());
    }
    // With rows f, g, h, renaming g to k gives the order f, k, h.
    next.Arrange(order);
    Working_ = std::move(next);
    return std::nullopt;
}

std::optional<std::string> FunctionGrid::Remove(int index) {
    try {
        Working_.Remove(Working_.At(index).Name);
    } catch (const EKaDefinitionError& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

} // namespace kalmor
