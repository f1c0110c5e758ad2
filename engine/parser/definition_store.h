// The definition store: the own functions "NAME(VAR; ...) = TERM" a formula may call.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/number_format.h"

namespace kalmor {

class TKaVarDepot;

struct TKaDefinition {
    std::string Name;
    std::vector<std::string> Parameters;
    // The term in the "." notation with ";" between arguments, as the file keeps it.
    std::string Body;
    // The own functions the term expands, directly or through others.
    std::vector<std::string> Uses;
};

// The parts of "NAME(VAR[; VAR...]) = TERM" (the locale's decimal separator already read as
// "."; "," separates parameters where it is not the decimal separator); nothing when the text
// does not start with such a head. Names and parameters are not checked here.
std::optional<TKaDefinition> SplitDefinition(std::string_view text);

// Whether text starts with a definition's head (and so is no formula: "=" is none's part).
inline bool IsDefinitionText(std::string_view text) { return SplitDefinition(text).has_value(); }

// "NAME(VAR; VAR) = TERM" with the stored term: the form files keep.
std::string DefinitionText(const TKaDefinition& definition);

class TKaDefinitionStore {
  public:
    int Count() const { return static_cast<int>(Items_.size()); }
    const TKaDefinition& At(int index) const { return Items_[static_cast<std::size_t>(index)]; }
    // Letter case is ignored.
    const TKaDefinition* Find(std::string_view name) const;

    // Checks the definition text and stores it, in place of one of the same name. Refused with
    // EKaDefinitionError, the store unchanged: a text without a definition's head, a built-in
    // function's name, a variable of depot, a parameter named like a function or named twice,
    // a term that does not parse, a recursion, and a change that breaks another definition.
    // Parsing the term creates no variable in depot.
    // format: the decimal separator text may use besides "."; the term is kept in "." notation.
    const TKaDefinition& Define(std::string_view text, TKaVarDepot& depot,
                                NumberFormat format = {});
    // Removes a definition; refused (EKaDefinitionError) when it is unknown or another uses it.
    void Remove(std::string_view name);
    void Clear() { Items_.clear(); }
    // Puts the definitions in the order of names (letter case ignored); others follow.
    void Arrange(const std::vector<std::string>& names);

    // "NAME(VAR; VAR) = TERM" with the term as the printer writes it (own functions expanded).
    std::string PrintedDefinition(const TKaDefinition& definition, TKaVarDepot& depot) const;

  private:
    std::vector<TKaDefinition> Items_;
};

} // namespace kalmor
