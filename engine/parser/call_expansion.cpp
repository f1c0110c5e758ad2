// Calls of own functions: each call is replaced, while the formula is read, by the tree of its
// definition's term with the arguments' trees in place of the parameters.
#include "engine/parser/call_expansion.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/parser/definition_errors.h"
#include "engine/parser/definition_store.h"
#include "engine/parser/nesting_limit.h"
#include "engine/parser/tokenizer.h"
#include "engine/parser/tree_builder.h"
#include "engine/platform/engine_messages.h"
#include "engine/platform/text_case.h"

namespace kalmor {
namespace {

// Expands calls by parsing pieces of source text recursively. ParseExpanded gives a fresh
// tokenizer the current TKaExpansion and builds the tree; ReadOwnName looks a name up among the
// bindings, then in the definition store, and calls ParseExpanded again for the arguments and the
// definition's body. Scope, active definitions and depth travel down in copies of TKaExpansion,
// while the Used list is shared through its pointer. A failed argument hands its error marks back
// up through TKaExpansionPlace.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The argument ranges (0-based, end exclusive) of the call whose "(" is at open, split at ";"
// and "," outside brackets; end receives the position of the closing ")". Nothing is split
// when the bracket is not closed.
std::vector<std::pair<std::size_t, std::size_t>>
ArgumentRanges(std::string_view source, std::size_t open, std::size_t& end) {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    int depth = 0;
    std::size_t begin = open + 1;
    for (std::size_t i = open + 1; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')' && depth > 0) {
            --depth;
        } else if (c == ')' || ((c == ';' || c == ',') && depth == 0)) {
            // The closing bracket ends a range too, so "F()" gives one empty range. For
            // "F(1;G(2,3))" with open = 1 the ranges are [2,3) and [4,10), and end is 10.
            ranges.emplace_back(begin, i);
            begin = i + 1;
            if (c == ')') {
                end = i;
                return ranges;
            }
        }
    }
    // Ranges already split are dropped, because an empty result is how the caller recognises a
    // missing ")".
    end = source.size();
    ranges.clear();
    return ranges;
}

} // namespace

NodePtr ParseExpanded(std::string_view text, TKaVarDepot& depot, const TKaExpansion& expansion,
                      TKaExpansionPlace* place) {
    // Bounds the recursion through arguments and bodies. Refused here, place keeps its zeros.
    if (expansion.Depth > MaxNestingDepth)
        throw ESyntaxError(MsgNestingTooDeep);
    TKaMathRealTokenizer tokenizer(depot);
    tokenizer.Expansion = &expansion;
    std::unique_ptr<TKaTokenList> tokens;
    try {
        tokens = tokenizer.Tokenize(text);
    } catch (...) {
        // The marks are copied out before the local tokenizer is destroyed. Errors of the builder,
        // raised outside this try, leave place at zeros.
        if (place != nullptr)
            *place = {tokenizer.ErrorPos, tokenizer.ErrorFirst, tokenizer.ErrorLast};
        throw;
    }
    TKaRealMathTreeBuilder builder;
    return builder.Build(*tokens);
}

bool TKaMathRealTokenizer::ReadOwnName(std::string_view name, std::size_t& position,
                                       std::string& tokenText, NodePtr& node) {
    const TKaExpansion& expansion = *Expansion;
    for (auto binding = expansion.Bindings.rbegin(); binding != expansion.Bindings.rend();
         ++binding) {
        if (SameText(binding->Name, name)) {
            // A parameter may occur several times in a term, so each occurrence gets its own copy;
            // the bound tree stays with its owner.
            node = binding->Tree->Clone(nullptr);
            tokenText.assign(1, 'v');
            position += name.size();
            return true;
        }
    }
    const TKaDefinition* definition =
        expansion.Store != nullptr ? expansion.Store->Find(name) : nullptr;
    if (definition == nullptr)
        return false;

    const std::string_view source(Source.data(), SourceLength());
    const std::size_t first = position; // 1-based, as the marks count
    // position is 1-based and open 0-based: a name of length 1 at position 5 gives open = 5, the
    // index just after it.
    std::size_t open = position - 1 + name.size();
    while (open < source.size() && (source[open] == ' ' || source[open] == '\t'))
        ++open;
    if (open == source.size() || source[open] != '(') {
        MarkError(first, first + name.size() - 1);
        throw EKaDefinitionError(FillMessage(MsgCallNoBracket, {definition->Name}));
    }
    std::size_t close = 0;
    auto ranges = ArgumentRanges(source, open, close);
    const std::size_t last = close + 1 < source.size() ? close + 1 : source.size();
    if (ranges.empty()) {
        MarkError(first, last);
        throw EMissMatchingBracket(MsgMissingBracket);
    }
    for (const std::string_view active : expansion.Active) {
        if (!SameText(active, name))
            continue;
        MarkError(first, last);
        // The last active name is the definition whose term is being read. With F calling G and G
        // calling F, Active is {F, G}: the name F is found, but G is last, so the circle is
        // reported as mutual.
        if (SameText(expansion.Active.back(), name))
            throw EKaRecursionError(FillMessage(MsgDefRecursive, {definition->Name}));
        throw EKaRecursionError(
            FillMessage(MsgDefMutual, {definition->Name, expansion.Active.back()}));
    }
    const std::size_t expected = definition->Parameters.size();
    if (ranges.size() != expected) {
        MarkError(first, last);
        const std::string want = std::to_string(expected);
        const std::string given = std::to_string(ranges.size());
        throw EKaDefinitionError(FillMessage(expected == 1 ? MsgCallOneArgument : MsgCallArguments,
                                             {definition->Name, want, given}));
    }

    // The arguments are read where the call stands: with the parameters in scope there.
    TKaExpansion outer = expansion;
    // Active is kept as it is, so F(F(1)) is no recursion; only the body's expansion adds the
    // name.
    ++outer.Depth;
    std::vector<NodePtr> arguments;
    for (auto [begin, end] : ranges) {
        while (begin < end && IsBlank(source[begin]))
            ++begin;
        while (end > begin && IsBlank(source[end - 1]))
            --end;
        if (begin == end) {
            MarkError(first, last);
            throw EKaDefinitionError(FillMessage(MsgCallEmptyArgument, {definition->Name}));
        }
        TKaExpansionPlace place;
        try {
            arguments.push_back(
                ParseExpanded(source.substr(begin, end - begin), VarDepot, outer, &place));
        } catch (...) {
            // Marks in place count from 1 within the trimmed argument. If that starts at character
            // 5, offset is 4 and a mark at 1 becomes 5.
            const int offset = CharacterPosition(begin + 1) - 1;
            if (place.ErrorFirst > 0) {
                ErrorFirst = place.ErrorFirst + offset;
                ErrorLast = place.ErrorLast + offset;
            } else {
                MarkError(begin + 1, end);
            }
            if (place.ErrorPos > 0)
                ErrorPos = place.ErrorPos + offset;
            throw;
        }
    }

    // The term is read with only its own parameters in scope.
    TKaExpansion inner;
    inner.Store = expansion.Store;
    inner.Active = expansion.Active;
    inner.Active.push_back(definition->Name);
    inner.Used = expansion.Used;
    inner.Depth = expansion.Depth + 1;
    for (std::size_t i = 0; i < expected; ++i)
        inner.Bindings.push_back({definition->Parameters[i], arguments[i].get()});
    // Names of calls inside the arguments are already in the list, and those in the body follow;
    // duplicates are possible.
    if (expansion.Used != nullptr)
        expansion.Used->push_back(definition->Name);
    try {
        node = ParseExpanded(definition->Body, VarDepot, inner);
    } catch (...) {
        // Positions inside the body mean nothing in this source, so no place is requested and the
        // whole call is marked.
        MarkError(first, last);
        throw;
    }
    tokenText.assign(1, 'v');
    position = last + 1;
    return true;
}

} // namespace kalmor
