// kalmor-cli: the console calculator.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "ui/cli/console_calculator.h"
#include "ui/cli/help_text.h"
#include "ui/core/common/system_error_text.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // The locale's decimal separator where it is one character, else ".".
    kalmor::NumberFormat format;
    if (const std::lconv* conventions = std::localeconv();
        conventions != nullptr && conventions->decimal_point != nullptr &&
        conventions->decimal_point[0] != '\0' && conventions->decimal_point[1] == '\0')
        format.DecimalSeparator = conventions->decimal_point[0];

    std::vector<std::string> words(argv + 1, argv + argc);
    const int status = kalmor::RunConsoleCalculator(words, format, stdin, stdout, stderr);
    // Results that never reached their reader are no success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, kalmor::CliWriteFailedFormat, kalmor::CliProgramName.data(),
                     kalmor::SystemErrorText(errno).c_str());
        return kalmor::CliSomeError;
    }
    return status;
}
