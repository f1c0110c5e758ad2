// The own functions in the settings file: a section of their own, which readers without it
// keep as it is.
#include "ui/core/settings/settings_definitions.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/parser/definition_errors.h"
#include "engine/parser/definition_store.h"
#include "ui/core/settings/ini_document.h"

namespace kalmor {
namespace {

constexpr const char* FunctionsSection = "Functions";
constexpr const char* CountKey = "Count";
constexpr const char* FunctionPrefix = "Function";

std::string FunctionKey(std::size_t number) { return FunctionPrefix + std::to_string(number); }

} // namespace

void RestoreDefinitions(const IniDocument& ini, TKaDefinitionStore& store, TKaVarDepot& depot,
                        NumberFormat format) {
    const std::string_view countText = ini.Get(FunctionsSection, CountKey);
    std::size_t count = 0;
    std::from_chars(countText.data(), countText.data() + countText.size(), count);
    // Keys beyond the section's own are not looked for.
    count = std::min(count, ini.Keys(FunctionsSection).size());
    std::vector<std::string> pending;
    std::vector<std::string> order;
    for (std::size_t i = 1; i <= count; ++i) {
        const std::string_view text = ini.Get(FunctionsSection, FunctionKey(i));
        if (text.empty())
            continue;
        pending.emplace_back(text);
        if (std::optional<TKaDefinition> parts = SplitDefinition(text))
            order.push_back(std::move(parts->Name));
    }
    // A definition may call one stored after it (a redefinition keeps its place): the
    // refused are tried again while any pass defines one more.
    for (bool progress = true; progress && !pending.empty();) {
        progress = false;
        std::vector<std::string> refused;
        for (std::string& text : pending) {
            try {
                store.Define(text, depot, format);
                progress = true;
            } catch (const EKaDefinitionError&) {
                refused.push_back(std::move(text));
            }
        }
        pending = std::move(refused);
    }
    store.Arrange(order);
}

void StoreDefinitions(IniDocument& ini, const TKaDefinitionStore& store) {
    if (store.Count() == 0 && ini.Keys(FunctionsSection).empty())
        return;
    ini.Set(FunctionsSection, CountKey, std::to_string(store.Count()));
    for (int i = 0; i < store.Count(); ++i)
        ini.Set(FunctionsSection, FunctionKey(static_cast<std::size_t>(i) + 1),
                DefinitionText(store.At(i)));
}

} // namespace kalmor
