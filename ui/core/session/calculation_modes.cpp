// The seven calculation modes, the parameter edits of the scientific panel and the mode routines.
#include "ui/core/session/calculation_modes.h"

#include <memory>

#include "engine/functions/printer.h"
#include "engine/functions/tree_function.h"
#include "engine/numeric/diff_num_function.h"
#include "engine/numeric/intg_num_function.h"
#include "engine/numeric/newton_function.h"
#include "engine/numerics/precise_derivative.h"
#include "engine/numerics/precise_integral.h"
#include "engine/numerics/precise_newton.h"
#include "engine/numerics/symbolic_derivative.h"
#include "engine/parser/math_parser.h"
#include "engine/symbolic/differencer.h"
#include "engine/symbolic/integrator.h"
#include "engine/symbolic/simplifier.h"
#include "ui/core/input/number_edit.h"
#include "ui/core/input/variable_edit.h"

namespace kalmor {

// Turns the selected mode and the typed parameters into one ModeResult. RunMode picks the routine;
// those with a variable edit refuse a bad name before declaring it, have the main function parsed
// if it has no tree, and let a local engine object work on it. ValueOf or SimplifiedText then
// makes the text. The main function and its variable store belong to the caller, so variables
// declared here stay after the call. Failures leave in two ways: as an error text in the result,
// or as an exception that passes through.
ModeEdits::ModeEdits(NumberFormat format)
    : IntgNumIntvEdit{'0', format.DecimalSeparator, '1'}, Format(format) {}

namespace {

// The error text decides: when there is one, Value is not looked at. The receipt stays empty here,
// and the numerical routines fill it in afterwards.
ModeResult ValueOf(TKaMathFunction& function, NumberFormat format) {
    const std::string error = function.GetErrorText();
    if (!error.empty())
        return {error, true};
    return {DisplayForm(function.Value, format), false};
}

ModeResult Simple(TKaMathTreeFunction& main, NumberFormat format) {
    main.Evaluate();
    return ValueOf(main, format);
}

// The text of function simplified, or errorText when the step that built its tree failed.
ModeResult SimplifiedText(TKaMathTreeFunction& function, const std::string& errorText) {
    // A failed step can leave no tree, so the tree is tested by itself before it is simplified.
    if (function.Tree() != nullptr)
        Simplify(function);
    // An error takes precedence over whatever tree is there, so a half-built result is not
    // printed.
    if (!errorText.empty())
        return {errorText, true};
    return {FunctionText(function), false};
}

// Parses even when main already has a tree, unlike PrepareMain. SimplifiedText then works on main
// itself, so main holds the simplified formula afterwards; the two symbolic modes simplify a
// separate result function instead.
ModeResult Simplification(TKaMathTreeFunction& main, TKaMathParser& parser) {
    parser.Execute();
    return SimplifiedText(main, parser.ErrorText);
}

// The main function's tree is built before a mode looks at its variables: parsing puts the
// formula's new names into the sorted store, which moves every variable after them, so a
// variable's place is only known after it. A syntax error then shows as the parser's text,
// and the symbolic modes get the variable named in their edit rather than choosing one.
void PrepareMain(TKaMathTreeFunction& main, TKaMathParser& parser) {
    // A tree that is already there is used as it stands, without another parse.
    if (main.Tree() == nullptr)
        parser.Execute();
}

ModeResult PreciseNewton(TKaMathTreeFunction& main, TKaMathParser& parser, const ModeEdits& edits,
                         const TKaProgressCallback& progress) {
    TKaMathNewtonPreciseFunction newton(&main);
    // main belongs to the caller and outlives this local object, so it is marked as shared
    // straight away, before a later line can throw.
    newton.SharedOther = true;
    newton.Progress = progress;
    newton.MaxIterations = edits.MaxIterEdit;
    ReadNumberEdit(edits.DeltaEdit, edits.Format); // refused as in the specified method
    ReadVariableEdit(edits.IterVarEdit);
    PrepareMain(main, parser);
    main.DeclareVariable(edits.IterVarEdit);
    newton.SetRunningVariable(edits.IterVarEdit, ReadNumberEdit(edits.StartEdit, edits.Format));
    // This is the engine's function, told apart by its parameters from the mode routine of the
    // same name below. It gives null when there is no symbolic derivative.
    const std::unique_ptr<TKaMathTreeFunction> derivative =
        SymbolicDerivative(main, edits.IterVarEdit, 1, progress);
    // Only a plain pointer is handed over, so the unique_ptr has to stay alive until Evaluate is
    // done.
    newton.Derivative = derivative.get();
    newton.Evaluate();
    ModeResult result = ValueOf(newton, edits.Format);
    result.Receipt = NewtonReceipt(newton.Receipt, edits.Format);
    return result;
}

ModeResult Newton(TKaMathTreeFunction& main, TKaMathParser& parser, const ModeEdits& edits,
                  const TKaProgressCallback& progress) {
    // The accurate method has its own routine with the same order of steps; everything below is
    // the specified method.
    if (edits.Precise)
        return PreciseNewton(main, parser, edits, progress);
    TKaMathNewtonFunction newton(&main);
    newton.SharedOther = true;
    newton.Progress = progress;
    newton.MaxIterations = edits.MaxIterEdit;
    newton.Delta = ReadNumberEdit(edits.DeltaEdit, edits.Format);
    ReadVariableEdit(edits.IterVarEdit); // refused before anything is declared
    PrepareMain(main, parser);
    main.DeclareVariable(edits.IterVarEdit);
    // An unreadable StartEdit throws only here, after the formula is parsed and the variable
    // declared.
    newton.SetRunningVariable(edits.IterVarEdit, ReadNumberEdit(edits.StartEdit, edits.Format));
    newton.Evaluate();
    ModeResult result = ValueOf(newton, edits.Format);
    result.Receipt = NewtonReceipt(newton.Receipt, edits.Format);
    return result;
}

ModeResult SymbolicDerivative(TKaMathTreeFunction& main, TKaMathParser& parser,
                              const ModeEdits& edits, const TKaProgressCallback& progress) {
    // The derivative is built in a function of its own, so main keeps the formula as it was
    // parsed. Only text leaves this routine, and the tree goes with result.
    TKaMathTreeFunction result;
    main.DeclareVariable(ReadVariableEdit(edits.DiffVarEdit));
    auto owned = std::make_unique<TKaMathDifferencer>(&result);
    TKaMathDifferencer& differencer = *owned;
    // result takes over the differencer here. The reference taken before the release stays usable
    // as long as result lives, and an exception further down frees both.
    result.SetCreator(owned.release());
    differencer.SetSourceFunction(&main);
    // An order below 1 raises an exception here, before the formula is parsed.
    differencer.SetOrder(edits.DiffCountEdit);
    result.DeclareVariable(edits.DiffVarEdit);
    PrepareMain(main, parser);
    differencer.VarName = edits.DiffVarEdit;
    differencer.Progress = progress;
    differencer.Execute();
    // The differencer's error text decides the outcome. When it is empty, the new tree is
    // simplified before it is printed.
    return SimplifiedText(result, differencer.ErrorText);
}

// Works like SymbolicDerivative, with the integrator as creator of result. It reads the same
// DiffVarEdit, has no order to set and takes no progress callback.
ModeResult Antiderivative(TKaMathTreeFunction& main, TKaMathParser& parser,
                          const ModeEdits& edits) {
    TKaMathTreeFunction result;
    main.DeclareVariable(ReadVariableEdit(edits.DiffVarEdit));
    auto owned = std::make_unique<TKaMathIntegrator>(&result);
    TKaMathIntegrator& integrator = *owned;
    result.SetCreator(owned.release());
    integrator.SetSourceFunction(&main);
    PrepareMain(main, parser);
    integrator.VarName = edits.DiffVarEdit;
    integrator.Execute();
    return SimplifiedText(result, integrator.ErrorText);
}

ModeResult PreciseDerivative(TKaMathTreeFunction& main, TKaMathParser& parser,
                             const ModeEdits& edits, const TKaProgressCallback& progress) {
    TKaMathDiffPreciseFunction derivative(&main);
    derivative.SharedOther = true;
    derivative.Progress = progress;
    derivative.SetLevel(edits.DiffCountNumEdit);
    ReadVariableEdit(edits.DiffNumVarEdit);
    PrepareMain(main, parser);
    main.DeclareVariable(edits.DiffNumVarEdit);
    // The point travels through main's variable store: derivative is given only the variable's
    // name. The variable therefore has to be declared before this line.
    main.SetVariable(edits.DiffNumVarEdit, ReadNumberEdit(edits.DiffNumXValueEdit, edits.Format));
    derivative.VarName = edits.DiffNumVarEdit;
    // The order passed here has to equal the level set above, as both describe the same derivative
    // of main. The result can be null and is lent to derivative for the evaluation.
    const std::unique_ptr<TKaMathTreeFunction> symbolic =
        SymbolicDerivative(main, edits.DiffNumVarEdit, edits.DiffCountNumEdit, progress);
    derivative.Symbolic = symbolic.get();
    derivative.Evaluate();
    ModeResult result = ValueOf(derivative, edits.Format);
    result.Receipt =
        PreciseDiffReceipt(derivative.Receipt, edits.Format, result.IsError, result.Text);
    return result;
}

ModeResult NumericalDerivative(TKaMathTreeFunction& main, TKaMathParser& parser,
                               const ModeEdits& edits, const TKaProgressCallback& progress) {
    if (edits.Precise)
        return PreciseDerivative(main, parser, edits, progress);
    TKaMathDiffNumFunction derivative(&main);
    derivative.SharedOther = true;
    derivative.Progress = progress;
    derivative.SetLevel(edits.DiffCountNumEdit);
    ReadVariableEdit(edits.DiffNumVarEdit); // refused before anything is declared
    PrepareMain(main, parser);
    main.DeclareVariable(edits.DiffNumVarEdit);
    main.SetVariable(edits.DiffNumVarEdit, ReadNumberEdit(edits.DiffNumXValueEdit, edits.Format));
    derivative.VarName = edits.DiffNumVarEdit;
    derivative.Evaluate();
    ModeResult result = ValueOf(derivative, edits.Format);
    // The warning points to the symbolic derivative only where there is one.
    const bool symbolic =
        !derivative.Receipt.Untrustworthy ||
        SymbolicDerivative(main, edits.DiffNumVarEdit, edits.DiffCountNumEdit, progress) != nullptr;
    // When the receipt is not marked Untrustworthy, the "||" above stops early and symbolic is
    // true without a derivative having been built. That work is done only when the warning needs
    // the answer.
    result.Receipt =
        DiffNumReceipt(derivative.Receipt, edits.Format, result.IsError, result.Text, symbolic);
    return result;
}

// IntgNumIntvEdit is not read here, so a bad width does not stop the accurate method. This differs
// from PreciseNewton, which still refuses a bad DeltaEdit.
ModeResult PreciseIntegral(TKaMathTreeFunction& main, TKaMathParser& parser, const ModeEdits& edits,
                           const TKaProgressCallback& progress) {
    TKaMathIntgPreciseFunction integral(&main);
    integral.SharedOther = true;
    integral.Progress = progress;
    ReadVariableEdit(edits.IntgNumVarEdit);
    PrepareMain(main, parser);
    main.DeclareVariable(edits.IntgNumVarEdit);
    integral.LowerBound = ReadNumberEdit(edits.IntgNumFromEdit, edits.Format);
    integral.UpperBound = ReadNumberEdit(edits.IntgNumToEdit, edits.Format);
    integral.VarName = edits.IntgNumVarEdit;
    integral.Evaluate();
    ModeResult result = ValueOf(integral, edits.Format);
    result.Receipt = PreciseIntegralReceipt(integral.Receipt, edits.Format, result.IsError,
                                            result.Text, edits.IntgNumVarEdit);
    return result;
}

ModeResult NumericalIntegral(TKaMathTreeFunction& main, TKaMathParser& parser,
                             const ModeEdits& edits, const TKaProgressCallback& progress) {
    if (edits.Precise)
        return PreciseIntegral(main, parser, edits, progress);
    TKaMathIntgNumFunction integral(&main);
    integral.SharedOther = true;
    integral.Progress = progress;
    ReadVariableEdit(edits.IntgNumVarEdit); // refused before anything is declared
    PrepareMain(main, parser);
    main.DeclareVariable(edits.IntgNumVarEdit);
    integral.LowerBound = ReadNumberEdit(edits.IntgNumFromEdit, edits.Format);
    integral.UpperBound = ReadNumberEdit(edits.IntgNumToEdit, edits.Format);
    // A width not above 0 raises an exception. With the defaults, the range from 1 to 10 holds 9 /
    // 0.1 = 90 widths.
    integral.SetIntervalWidth(ReadNumberEdit(edits.IntgNumIntvEdit, edits.Format));
    integral.VarName = edits.IntgNumVarEdit;
    integral.Evaluate();
    ModeResult result = ValueOf(integral, edits.Format);
    result.Receipt = SimpsonReceipt(integral.Receipt, edits.Format, result.IsError, result.Text,
                                    edits.IntgNumVarEdit);
    return result;
}

} // namespace

ModeResult RunMode(CalcMode mode, TKaMathTreeFunction& mainFunction, TKaMathParser& parser,
                   const ModeEdits& edits, const TKaProgressCallback& progress) {
    // There is no default label, so a compiler can point out a mode added to the enum but not
    // here.
    switch (mode) {
    case CalcMode::Simple:
        return Simple(mainFunction, edits.Format);
    case CalcMode::Simplify:
        return Simplification(mainFunction, parser);
    case CalcMode::Iteration:
        return Newton(mainFunction, parser, edits, progress);
    case CalcMode::Diff:
        return SymbolicDerivative(mainFunction, parser, edits, progress);
    case CalcMode::Intg:
        return Antiderivative(mainFunction, parser, edits);
    case CalcMode::DiffNum:
        return NumericalDerivative(mainFunction, parser, edits, progress);
    case CalcMode::IntgNum:
        return NumericalIntegral(mainFunction, parser, edits, progress);
    }
    // Reached only when mode holds a value outside the enumerators.
    return Simple(mainFunction, edits.Format);
}

} // namespace kalmor
