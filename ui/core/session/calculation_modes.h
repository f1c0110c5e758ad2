// The seven calculation modes, the parameter edits of the scientific panel and the mode routines.
#pragma once

#include <cstdint>
#include <string>

#include "engine/numeric/progress.h"
#include "engine/platform/number_format.h"
#include "ui/core/session/receipt.h"

namespace kalmor {

class TKaMathTreeFunction;
class TKaMathParser;

// Exactly one mode is selected at any time.
enum class CalcMode : std::uint8_t {
    Simple,    // SimpleCalcBtn "Einfache Berechnung"
    Simplify,  // SimplifyBtn "Vereinfachung"
    Iteration, // UseIterationBtn: Newton iteration
    Diff,      // UseDiffBtn: symbolic derivative
    Intg,      // UseIntgBtn "Stammfunktion": antiderivative
    DiffNum,   // UseDiffNumBtn: numerical derivative
    IntgNum,   // UseIntgNumBtn: numerical integral (Simpson)
};

// The parameter edits with their defaults. Text edits hold the text as typed (numbers in
// Format); spin boxes hold their value.
struct ModeEdits {
    // The defaults, IntgNumIntvEdit with format's decimal separator.
    explicit ModeEdits(NumberFormat format = {});

    std::string IterVarEdit = "x";
    std::string StartEdit = "0";
    std::string DeltaEdit = "1e-20";
    std::int32_t MaxIterEdit = 1000;
    std::string DiffVarEdit = "x";
    std::int32_t DiffCountEdit = 1;
    std::string DiffNumVarEdit = "x";
    std::int32_t DiffCountNumEdit = 1;
    std::string DiffNumXValueEdit = "0";
    std::string IntgNumVarEdit = "x";
    std::string IntgNumFromEdit = "1";
    std::string IntgNumToEdit = "10";
    std::string IntgNumIntvEdit; // "0.1" with Format's decimal separator
    // "genau": the three numerical modes take the accurate methods (the width is then not
    // used, nor Delta).
    bool Precise = false;
    // The number format of the edits' texts; the modes write their results in it too.
    NumberFormat Format;
};

// What a mode routine leaves in the result box.
struct ModeResult {
    std::string Text;
    bool IsError = false;
    // How the numerical methods came to it; empty for the others.
    CalcReceipt Receipt{};
};

// Runs the routine of mode on mainFunction, whose parser already holds the formula text.
// Temporary objects are released also when a step raises; a raising step (a number edit that
// does not convert, an order below 1, a width not above 0, an engine failure) lets its
// exception out. progress reaches the numerical methods.
ModeResult RunMode(CalcMode mode, TKaMathTreeFunction& mainFunction, TKaMathParser& parser,
                   const ModeEdits& edits, const TKaProgressCallback& progress);

} // namespace kalmor
