// kalmor-cli --define: own functions given on the command line, for every later formula.
#include "ui/cli/define_option.h"

#include <string_view>

#include "engine/functions/tree_function.h"
#include "engine/parser/definition_errors.h"
#include "ui/cli/console_calculator.h"
#include "ui/cli/console_options.h"
#include "ui/cli/help_text.h"
#include "ui/core/session/calculator.h"
#include "ui/core/session/command_line.h"
#include "ui/core/session/command_text.h"

namespace kalmor {
namespace {

// Collects the texts of --define from the argument list, hands them to a calculator, and writes
// them back as words for a printed command line. TakeDefineOptions comes first: it shortens words
// and fills the definitions that the other two functions read. An empty optional means carry on; a
// value is the exit status to end with.
constexpr std::string_view DefineOption = "--define";

} // namespace

std::optional<int> TakeDefineOptions(std::vector<std::string>& words,
                                     std::vector<std::string>& definitions, std::FILE* err) {
    // Words is replaced only at the end, so a refused call leaves it unchanged, though definitions
    // may already hold earlier texts.
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == DefineOption) {
            // The bounds test must precede the access to the next word. That word is taken
            // whatever it begins with, so "--define --plot" defines the text "--plot".
            if (i + 1 >= words.size() || words[i + 1].empty())
                return OptionUsage(err, std::string(DefineOption), CliValueMissingReason);
            definitions.push_back(words[++i]);
        } else if (word.starts_with(DefineOption) && word.size() > DefineOption.size() &&
                   word[DefineOption.size()] == '=') {
            // "--define=" has nine characters, one more than the option, so its text is empty. In
            // "--define=f(x)=x" the text starts at index 9 and keeps its own "=".
            if (word.size() == DefineOption.size() + 1)
                return OptionUsage(err, std::string(DefineOption), CliValueMissingReason);
            definitions.push_back(word.substr(DefineOption.size() + 1));
        } else {
            rest.push_back(word);
        }
    }
    words = std::move(rest);
    return std::nullopt;
}

void AddDefineWords(std::vector<std::string>& words, const std::vector<std::string>& definitions,
                    NumberFormat format) {
    for (const std::string& definition : definitions)
        words.insert(words.end(),
                     {std::string(DefineOption), PortableNumberText(definition, format)});
}

std::optional<int> ApplyDefinitions(Calculator& calculator, const TKaMathCommandLine& line,
                                    const std::vector<std::string>& definitions, std::FILE* err) {
    // Without definitions no names need reserving, and the calculator is left untouched.
    if (!definitions.empty())
        for (int i = 0; i < line.VarListCount(); ++i)
            calculator.MainFunction().DeclareVariable(line.VarListName(i));
    for (const std::string& text : definitions) {
        try {
            calculator.Define(text);
        } catch (const EKaDefinitionError& error) {
            return OptionUsage(err, std::string(DefineOption), error.what());
        }
    }
    return std::nullopt;
}

} // namespace kalmor
