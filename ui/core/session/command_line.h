// The command-line reader: formula words, variables and a calculation mode given at start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/extended.h"
#include "engine/platform/number_format.h"

namespace kalmor {

class TKaMathCommandLine {
  public:
    // The Newton method's long options; each takes the next word (or "=value") as its value.
    static constexpr std::string_view DeltaOption = "--delta";
    static constexpr std::string_view MaxIterationsOption = "--max-iterations";
    // Whether word is one of them (with its value attached or not).
    static bool IsNewtonOption(std::string_view word);

    // Reads every word (the program path is not one), numbers in format. Never fails:
    // malformed switches are skipped, and each is described in Problems.
    explicit TKaMathCommandLine(const std::vector<std::string>& words, NumberFormat format = {});

    int VarListCount() const { return static_cast<int>(VarList_.size()); }
    const std::string& VarListName(int index) const;
    // The value of entry index, or nothing when it was given without one.
    std::optional<Extended> VarListValue(int index) const;

    std::string VarName = "x";
    std::int32_t DiffLevel = 0;
    bool Integrate = false;
    bool Iterate = false;
    bool Numeric = false;
    bool SimplifyMode = false;
    Extended Interval = 0.01L;
    Extended UpperBound = 0.0L;
    // The Newton method's accuracy and step limit (--delta, --max-iterations), when given.
    std::optional<Extended> Delta;
    std::optional<std::int32_t> MaxIterations;
    // The number format the words were read in.
    NumberFormat Format;
    // The formula words, each preceded by one blank.
    std::string Formula;
    // What was skipped, one text per malformed switch naming it and its value: an unknown
    // letter, a value that does not fit its switch, a value switch left without a value. The
    // window ignores them; the console refuses to calculate.
    std::vector<std::string> Problems;

  private:
    struct VarEntry {
        std::string Name;
        std::optional<Extended> Value;
    };
    // Sets the flag of a switch letter that takes no value; false for any other letter.
    bool ApplyFlag(char letter);
    void HandleValue(char letter, std::string_view value);
    void AddVariable(std::string_view text);
    // Reads an L or T value into target (0 when it is no number, which is recorded as a
    // problem); whether it was a number.
    bool ReadBound(char letter, std::string_view value, Extended& target);
    void AddProblem(char letter, std::string_view value, std::string_view why);
    void AddOptionProblem(std::string_view option, std::string_view value, std::string_view why);
    void ReadDelta(std::string_view value);
    void ReadMaxIterations(std::string_view value);

    std::vector<VarEntry> VarList_;
};

} // namespace kalmor
