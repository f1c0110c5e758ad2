// The definition store: the own functions "NAME(VAR; ...) = TERM" a formula may call.
#include "engine/parser/definition_store.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "engine/functions/printer.h"
#include "engine/numtext/number_text.h"
#include "engine/parser/call_expansion.h"
#include "engine/parser/definition_errors.h"
#include "engine/parser/tokenizer.h"
#include "engine/platform/engine_messages.h"
#include "engine/platform/text_case.h"
#include "engine/tree/function_list.h"
#include "engine/values/data_type.h"
#include "engine/values/var_depot.h"

namespace kalmor {
namespace {

// Keeps own functions as text and accepts one only after a trial expansion. Define splits the
// normalized text, refuses clashing names and parses the body in a candidate copy of the store,
// which replaces the real items only when every check has passed. The trial parse also yields each
// definition's Uses, which later decide what Define must check again and what Remove must refuse.
// PrintedDefinition goes through the same BodyTree parse to print a term from its tree.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void SkipSpaces(std::string_view text, std::size_t& i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
}

// A name as the tokenizer reads one: a letter, then letters and digits.
std::string_view ReadName(std::string_view text, std::size_t& i) {
    // Without a letter at i the result is empty and i stays put; callers take the empty name as a
    // malformed head.
    const std::size_t start = i;
    if (i < text.size() && IsLetter(text[i]))
        while (++i < text.size() && (IsLetter(text[i]) || IsDigit(text[i])))
            ;
    return text.substr(start, i - start);
}

bool Contains(const std::vector<std::string>& names, std::string_view name) {
    return std::any_of(names.begin(), names.end(),
                       [name](const std::string& item) { return SameText(item, name); });
}

// The term of definition read with its parameters as variables of their own, in a copy of
// depot; the definitions it expands go to used. Raises what the parse raised.
struct BodyTree {
    // The parse works on Probe, a clone, so whatever it changes there does not reach the caller's
    // depot.
    BodyTree(const TKaDefinition& definition, const TKaDefinitionStore& store, TKaVarDepot& depot,
             std::vector<std::string>* used)
        : Probe(depot.Clone()) {
        TKaExpansion expansion;
        expansion.Store = &store;
        // The definition counts as active from the start, so a call of itself in its own term is
        // refused as recursion instead of being expanded.
        expansion.Active.push_back(definition.Name);
        expansion.Used = used;
        // The depth a body has when it is called from a formula read at depth 0.
        expansion.Depth = 1;
        for (const std::string& parameter : definition.Parameters)
            Parameters.push_back(TKaOperatorNode::CreateVariable(dtExtended, parameter, Scratch));
        for (std::size_t i = 0; i < Parameters.size(); ++i)
            expansion.Bindings.push_back({definition.Parameters[i], Parameters[i].get()});
        Tree = ParseExpanded(definition.Body, *Probe, expansion);
    }
    // Members are destroyed in reverse order, so both depots outlive the nodes created with them.
    std::unique_ptr<TKaVarDepot> Probe;
    TKaVarDepot Scratch;
    std::vector<NodePtr> Parameters;
    NodePtr Tree;
};

// The definitions definition expands; refused when its term does not give a tree.
std::vector<std::string> CheckedUses(const TKaDefinition& definition,
                                     const TKaDefinitionStore& store, TKaVarDepot& depot) {
    std::vector<std::string> used;
    // The empty case is only noted inside the try; thrown there, its error would be caught below
    // and wrapped as a bad body.
    bool empty = false;
    try {
        const BodyTree body(definition, store, depot, &used);
        empty = !body.Tree;
    } catch (const EKaRecursionError&) {
        // Must come before the general handler, which would turn the recursion error into a plain
        // definition error.
        throw;
    } catch (const std::exception& error) {
        throw EKaDefinitionError(FillMessage(MsgDefBadBody, {definition.Name, error.what()}));
    }
    if (empty)
        throw EKaDefinitionError(FillMessage(MsgDefEmptyBody, {definition.Name}));
    // The parse records nested expansions as well, so the result is transitive: if F calls G and G
    // calls H, F uses both G and H.
    std::vector<std::string> unique;
    for (std::string& name : used)
        if (!Contains(unique, name))
            unique.push_back(std::move(name));
    return unique;
}

} // namespace

// Splits "F(X; Y) = X+Y" into the name F, the parameters X and Y and the body "X+Y". A malformed
// head gives nullopt; an empty body is let through for Define to refuse.
std::optional<TKaDefinition> SplitDefinition(std::string_view text) {
    TKaDefinition definition;
    std::size_t i = 0;
    SkipSpaces(text, i);
    definition.Name = ReadName(text, i);
    SkipSpaces(text, i);
    if (definition.Name.empty() || i == text.size() || text[i] != '(')
        return std::nullopt;
    for (;;) {
        ++i; // past "(" or a separator
        SkipSpaces(text, i);
        const std::string_view parameter = ReadName(text, i);
        SkipSpaces(text, i);
        // Refuses "F()" and "F(X;)" too: at least one parameter is required, and one must follow
        // each separator.
        if (parameter.empty() || i == text.size())
            return std::nullopt;
        definition.Parameters.emplace_back(parameter);
        if (text[i] == ')')
            break;
        if (text[i] != ';' && text[i] != ',')
            return std::nullopt;
    }
    ++i;
    SkipSpaces(text, i);
    if (i == text.size() || text[i] != '=')
        return std::nullopt;
    definition.Body = TrimStr(text.substr(i + 1));
    // "," is left only where it is not the decimal separator: there it separates arguments.
    std::replace(definition.Body.begin(), definition.Body.end(), ',', ';');
    return definition;
}

std::string DefinitionText(const TKaDefinition& definition) {
    std::string text = definition.Name + "(";
    for (std::size_t i = 0; i < definition.Parameters.size(); ++i) {
        if (i > 0)
            text += "; ";
        text += definition.Parameters[i];
    }
    text += ") = ";
    text += definition.Body;
    return text;
}

// The pointer leads into Items_, so it must not be kept across Define, Remove or Arrange.
const TKaDefinition* TKaDefinitionStore::Find(std::string_view name) const {
    const auto found = std::find_if(Items_.begin(), Items_.end(), [name](const TKaDefinition& d) {
        return SameText(d.Name, name);
    });
    return found == Items_.end() ? nullptr : &*found;
}

// Any refusal throws before Items_ is touched, so the store stays as it was. The returned
// reference holds only until the store changes again.
const TKaDefinition& TKaDefinitionStore::Define(std::string_view text, TKaVarDepot& depot,
                                                NumberFormat format) {
    std::optional<TKaDefinition> definition =
        SplitDefinition(TKaMathRealTokenizer(depot, format).Normalize(text));
    if (!definition)
        throw EKaDefinitionError(MsgDefBadHead);
    const std::string& name = definition->Name;
    if (FunctionList().FindFunction(name) >= 0)
        throw EKaDefinitionError(FillMessage(MsgDefBuiltinName, {name}));
    if (depot.IndexOf(name) >= 0)
        throw EKaDefinitionError(FillMessage(MsgDefVariableName, {name}));
    std::vector<std::string> seen;
    for (const std::string& parameter : definition->Parameters) {
        if (FunctionList().FindFunction(parameter) >= 0)
            throw EKaDefinitionError(FillMessage(MsgDefBuiltinParameter, {parameter}));
        // The name being defined is compared separately, since Find does not know it yet when it
        // is new.
        if (SameText(parameter, name) || Find(parameter) != nullptr)
            throw EKaDefinitionError(FillMessage(MsgDefOwnParameter, {parameter}));
        if (Contains(seen, parameter))
            throw EKaDefinitionError(FillMessage(MsgDefDoubleParameter, {parameter}));
        seen.push_back(parameter);
    }
    if (definition->Body.empty())
        throw EKaDefinitionError(FillMessage(MsgDefEmptyBody, {name}));

    // The new set of definitions is checked whole: a changed definition may break one that
    // calls it, or close a circle through it.
    TKaDefinitionStore candidate;
    candidate.Items_ = Items_;
    std::size_t index = candidate.Items_.size();
    if (const TKaDefinition* old = Find(name)) {
        index = static_cast<std::size_t>(old - Items_.data());
        // Copied, not moved: name refers into definition and is still needed in the loop below.
        candidate.Items_[index] = *definition;
    } else {
        candidate.Items_.push_back(*definition);
    }
    // Parsed against candidate so that a new circle shows: if F now calls G and G already calls F,
    // expanding G meets the active F.
    candidate.Items_[index].Uses = CheckedUses(candidate.Items_[index], candidate, depot);
    // Uses is transitive, so indirect callers are checked as well, and their lists are renewed
    // because this definition may now call others.
    for (std::size_t i = 0; i < candidate.Items_.size(); ++i)
        if (i != index && Contains(candidate.Items_[i].Uses, name))
            candidate.Items_[i].Uses = CheckedUses(candidate.Items_[i], candidate, depot);
    Items_ = std::move(candidate.Items_);
    return Items_[index];
}

void TKaDefinitionStore::Remove(std::string_view name) {
    const TKaDefinition* found = Find(name);
    if (found == nullptr)
        throw EKaDefinitionError(FillMessage(MsgDefUnknown, {name}));
    // Indirect users block the removal too; the message names the first one in store order.
    for (const TKaDefinition& other : Items_)
        if (&other != found && Contains(other.Uses, name))
            throw EKaDefinitionError(FillMessage(MsgDefInUse, {found->Name, other.Name}));
    Items_.erase(Items_.begin() + (found - Items_.data()));
}

void TKaDefinitionStore::Arrange(const std::vector<std::string>& names) {
    const auto rank = [&names](const TKaDefinition& definition) {
        const auto found = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
            return SameText(name, definition.Name);
        });
        // A definition missing from names ranks after all listed ones, and the stable sort keeps
        // such definitions in their present order. Items F, G, H with names {H} rank 1, 1, 0 and
        // become H, F, G.
        return found - names.begin();
    };
    std::stable_sort(
        Items_.begin(), Items_.end(),
        [&](const TKaDefinition& a, const TKaDefinition& b) { return rank(a) < rank(b); });
}

std::string TKaDefinitionStore::PrintedDefinition(const TKaDefinition& definition,
                                                  TKaVarDepot& depot) const {
    TKaDefinition head = definition;
    try {
        const BodyTree body(definition, *this, depot, nullptr);
        // Calls are already expanded in this tree, so the printed term shows their terms in place.
        // Without a tree the stored body stays.
        if (body.Tree)
            head.Body = PrintNode(*body.Tree, true);
    } catch (const std::exception&) {
        // A term that no longer parses is shown as stored.
    }
    return DefinitionText(head);
}

} // namespace kalmor
