// kalmor-cli --area: the area between the curves of two formulas, with its receipt.
#include "ui/cli/area_command.h"

#include <optional>

#include "ui/cli/console_calculator.h"
#include "ui/cli/help_text.h"
#include "ui/cli/intersect_command.h"
#include "ui/cli/receipt_output.h"
#include "ui/core/curves/curve_area.h"

namespace kalmor {

// Prints the area between two curves as one line, with its receipt or warnings after it.
// ReadCurveCommand fills the shared CurveCommand, and a status from it ends the run before
// anything is calculated. Printing the command line branches off after that reading, so it needs
// words that were read successfully.
int RunAreaCommand(const std::vector<std::string>& words, NumberFormat format, std::FILE* out,
                   std::FILE* err, bool details, const std::vector<std::string>& definitions,
                   const std::vector<std::string>* printCommand) {
    CurveCommand command(format);
    if (const std::optional<int> status =
            ReadCurveCommand(words, err, definitions, CliAreaFormulasFormat, command))
        return *status;
    if (printCommand != nullptr)
        return PrintCurveCommand("--area", *printCommand, command, out);
    const CurveArea area = AreaBetween(command.Calc, command.Formulas[0], command.Formulas[1],
                                       command.Variable, command.Range);
    if (!area.Error.empty()) {
        std::fprintf(err, "%s\n", area.Error.c_str());
        return CliSomeError;
    }
    std::fprintf(out, "%s\n", AreaLine(area, command.Variable, format).c_str());
    // The output functions below take the calculator, not the area, so the receipt must be stored
    // there first.
    command.Calc.Receipt = area.Receipt;
    if (details)
        WriteReceiptLines(out, command.Calc);
    else
        WriteWarnings(err, command.Calc);
    return CliAllResults;
}

} // namespace kalmor
