// Failing allocations: the N-th allocation of an operation throws std::bad_alloc, for every N
// until the operation gets through; nothing crashes or leaks and the state stays whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/functions/tree_function.h"
#include "tests/stress/stress_support.h"
#include "tests/support/counting_allocator.h"
#include "ui/core/settings/settings_file.h"

namespace kalmor {
namespace {

// Runs work with its allocation number failAt (1 = the first) failing; true when it came to
// that allocation.
bool WithFailingAllocation(long failAt, const std::function<void()>& work) {
    AllocationsLeft = failAt - 1;
    work();
    const bool failed = AllocationsLeft < 0;
    AllocationsLeft = -1;
    return failed;
}

namespace fs = std::filesystem;

class AllocFailureTest : public NodeCountTest {
  protected:
};

struct ModeCase {
    const char* Note;
    CalcMode Mode;
    const char* Formula;
};

// Parse, evaluate and the symbolic and numerical modes, each on a calculator that holds
// variables and a history: a failure leaves them as they were and the next "=" works.
TEST_F(AllocFailureTest, EveryFailingAllocationOfACalculationLeavesAWorkingCalculator) {
    const ModeCase cases[] = {
        {"parse and evaluate", CalcMode::Simple, "sin(x)*exp(0-x)+sqrt(x^2+1)/(x+2)"},
        {"simplification", CalcMode::Simplify, "x+x+0*y+2*x*3"},
        {"derivative", CalcMode::Diff, "x^3*sin(x)+ln(x+1)"},
        {"antiderivative", CalcMode::Intg, "3*x^2+cos(2*x)+exp(x)"},
        {"newton", CalcMode::Iteration, "x^2-2"},
        {"numerical derivative", CalcMode::DiffNum, "sin(x)*x"},
        {"simpson", CalcMode::IntgNum, "x^2+1"},
    };
    for (const ModeCase& c : cases) {
        Outcome reference;
        {
            Calculator calc;
            calc.Edits.StartEdit = "1";
            reference = Calculate(calc, c.Formula, c.Mode);
        }
        ASSERT_FALSE(reference.Box || reference.IsError) << c.Note << ": " << Describe(reference);
        long failAt = 1;
        for (;; ++failAt) {
            Calculator calc;
            calc.Edits.StartEdit = "1";
            calc.Mode = c.Mode;
            calc.SetInputText(c.Formula);
            std::optional<std::string> box;
            bool escaped = false;
            const auto press = [&] {
                try {
                    box = calc.CalcButtonClick();
                } catch (const std::bad_alloc&) {
                    escaped = true;
                }
            };
            if (!WithFailingAllocation(failAt, press))
                break;
            EXPECT_FALSE(escaped) << c.Note << ": the failure of allocation " << failAt
                                  << " escaped from \"=\"";
            const Outcome failed{box, calc.ResultText, calc.ResultIsError};
            EXPECT_TRUE(failed.Box || failed.IsError || failed == reference)
                << c.Note << " at allocation " << failAt << ": " << Describe(failed);
            calc.Edits.StartEdit = "1";
            EXPECT_EQ(Calculate(calc, c.Formula, c.Mode), reference)
                << c.Note << " after allocation " << failAt << " failed";
        }
        std::printf("%-22s got through after %ld failing allocations\n", c.Note, failAt - 1);
        EXPECT_GT(failAt, 1) << c.Note;
    }
}

// A save whose allocation fails leaves the old file as it was, byte for byte.
TEST_F(AllocFailureTest, EveryFailingAllocationOfASaveLeavesTheOldFile) {
    const fs::path dir = fs::temp_directory_path() / ("kalmor-alloc-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "kalmor.ini";
    const std::string old = "[History]\nCount=1\n0=old\n[Other]\nKey=kept\n";
    Calculator calc;
    SettingsState state{calc.MainFunction(), calc.Hist, calc.ScientificPanelVisible,
                        calc.Placement};
    ApplySettingsText("", state);
    calc.Hist.Append("new");
    const auto readFile = [&file] {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    };
    long failAt = 1;
    for (;; ++failAt) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << old;
        bool threw = false;
        std::optional<std::string> message;
        const bool failed = WithFailingAllocation(failAt, [&] {
            try {
                message = StoreSettings(file.string(), state);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        });
        if (!failed)
            break;
        const std::string now = readFile();
        // A save that reports success wrote the new file; one that failed left the old file
        // or, failing after the rename, the whole new one.
        const bool isNew = now.find("0=new") != std::string::npos &&
                           now.find("Key=kept") != std::string::npos &&
                           now.find("Count=2") != std::string::npos;
        if (threw || message)
            EXPECT_TRUE(now == old || isNew)
                << "allocation " << failAt << ": " << message.value_or("threw") << "\n"
                << now;
        else
            EXPECT_TRUE(isNew) << "allocation " << failAt << " reported success:\n" << now;
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir))
            ++entries;
        EXPECT_EQ(entries, 1u) << "no temporary file is left, allocation " << failAt;
    }
    std::printf("a save got through after %ld failing allocations\n", failAt - 1);
    EXPECT_NE(readFile().find("0=new"), std::string::npos);
    fs::remove_all(dir);
}

} // namespace
} // namespace kalmor
