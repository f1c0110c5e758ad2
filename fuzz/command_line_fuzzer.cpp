// Fuzz target: the command-line reader applied to a calculator, followed by the calculation
// the first showing of the window runs.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/functions/tree_function.h"
#include "engine/tree/node_count.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/result_check.h"
#include "ui/core/session/calculator.h"
#include "ui/core/session/command_line.h"
#include "ui/core/session/command_text.h"

namespace kalmor {
namespace {

// The words of the command line: the input split at blanks, as the platform splits it.
std::vector<std::string> Words(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == ' ') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// The canonical words of a well-formed command line read back without problems and to
// themselves.
void CheckCanonicalWords(const std::vector<std::string>& words) {
    const TKaMathCommandLine line(words);
    if (!line.Problems.empty())
        return;
    const std::vector<std::string> canonical = CanonicalWords(line);
    const TKaMathCommandLine again(canonical);
    FuzzRequire(again.Problems.empty(), "canonical words are well formed",
                ShellCommandLine(canonical));
    FuzzRequire(CanonicalWords(again) == canonical, "canonical words read back to themselves",
                ShellCommandLine(canonical));
}

void RunInput(const std::uint8_t* data, std::size_t size) {
    CheckCanonicalWords(Words(data, size));
    const int nodes = NodeCount();
    {
        Calculator calc;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
        calc.Progress = [deadline](std::uint64_t, std::uint64_t) {
            return std::chrono::steady_clock::now() > deadline;
        };
        if (const std::optional<std::string> box = calc.ApplyCommandLine(Words(data, size)))
            FuzzRequire(IsSystemMessage(*box), "an error box shows a message", *box);
        FuzzRequire(calc.MainFunction().VariableIndex("Pi") >= 0 &&
                        calc.MainFunction().VariableIndex("e") >= 0,
                    "Pi and e are always declared");
        // High symbolic orders are not stoppable and may take seconds; the stress tests and
        // the benchmarks cover them.
        calc.Edits.DiffCountEdit = std::min(calc.Edits.DiffCountEdit, std::int32_t{12});
        if (!calc.InputEmpty()) {
            if (const std::optional<std::string> box = calc.CalcButtonClick())
                FuzzRequire(IsSystemMessage(*box), "an error box shows a message", *box);
            else if (calc.ResultIsError)
                FuzzRequire(IsSystemMessage(calc.ResultText), "an error result is a message",
                            calc.ResultText);
        }
    }
    FuzzRequire(NodeCount() == nodes, "the calculator leaves no node behind");
}

} // namespace
} // namespace kalmor

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kalmor::RunInput(data, size);
    return 0;
}
