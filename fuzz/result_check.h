// What a calculation may leave in the result box: a number text or one of the system's messages.
#pragma once

#include <string>
#include <string_view>

#include "engine/functions/printer.h"
#include "engine/numeric/numeric_errors.h"
#include "engine/numeric/progress.h"
#include "engine/platform/engine_messages.h"
#include "engine/platform/math_error.h"
#include "engine/symbolic/symbolic_errors.h"
#include "engine/tree/evaluation.h"
#include "engine/tree/node_errors.h"
#include "engine/values/variable_errors.h"
#include "ui/core/common/core_messages.h"

namespace kalmor {

// Decides whether a text is one that a calculation may leave behind. IsNumberText walks the text
// once with a single index, stage by stage through sign, integer digits, fraction and exponent,
// and refuses at the first broken rule. IsSystemMessage compares with the fixed messages first and
// hands the templates to FitsMessage afterwards. Neither keeps state, so they can be called in any
// order. IsDigit compares character codes directly, so the locale has no influence on what counts
// as a digit.
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The canonical text of a finite number with "." as decimal point: -?int(.frac)?(E±exp)?,
// without superfluous zeros.
inline bool IsNumberText(std::string_view s) {
    // The index only moves forward and each read of s[i] stands behind a size check, so an empty
    // text reaches the digit test below and is refused there.
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-')
        ++i;
    const std::size_t intStart = i;
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    // At least one digit is needed, and a leading zero only passes alone: "0" has length 1 and
    // stays, "007" has length 3 and is refused, and so is ".5".
    if (i == intStart || (s[intStart] == '0' && i - intStart > 1))
        return false;
    if (i < s.size() && s[i] == '.') {
        const std::size_t fracStart = ++i;
        while (i < s.size() && IsDigit(s[i]))
            ++i;
        // Refuses "1." for having no digit after the point and "1.50" for its last zero; "1.05"
        // passes.
        if (i == fracStart || s[i - 1] == '0')
            return false;
    }
    if (i < s.size() && s[i] == 'E') {
        ++i;
        // The sign of the exponent is compulsory: "1E+5" goes on, "1E5" and a bare "1E" end here.
        if (i == s.size() || (s[i] != '+' && s[i] != '-'))
            return false;
        const std::size_t expStart = ++i;
        while (i < s.size() && IsDigit(s[i]))
            ++i;
        // A first digit of 0 rules out both a padded exponent such as "1E+05" and the pointless
        // "1E+0".
        if (i == expStart || s[expStart] == '0')
            return false;
    }
    // Unread characters mean a foreign tail: "1.5x" stops at index 3 of 4. "-0" satisfies every
    // stage above and so needs its own test, while "-0.5" stays valid.
    return i == s.size() && s != "-0";
}

// One of the texts the engine and the core report, whole or a template filled in.
inline bool IsSystemMessage(std::string_view s) {
    constexpr std::string_view whole[] = {MsgInvalidOp,
                                          MsgZeroDivide,
                                          MsgOverflow,
                                          MsgTooMuchInstances,
                                          MsgUnknownDataType,
                                          MsgSyntaxError,
                                          MsgPlusAtEnd,
                                          MsgMissingOperator,
                                          MsgUnknownBaseToken,
                                          MsgMissingBracket,
                                          MsgListIndex,
                                          MsgNestingTooDeep,
                                          MsgMissingOperand,
                                          MsgDivisionByZero,
                                          MsgForbiddenPower,
                                          MsgForbiddenOperation,
                                          MsgNoFunctionParameters,
                                          MsgIllegalOperations,
                                          MsgPrintFailed,
                                          MsgCancelled,
                                          MsgDifferencingFailed,
                                          MsgIntegratingFailed,
                                          MsgNoAntiderivative,
                                          MsgSubstitutionNotLinear,
                                          MsgNoRunningVarIndex,
                                          MsgDiffNull,
                                          MsgNoResult,
                                          MsgNewtonFailed,
                                          MsgDiffNumFailed,
                                          MsgIntgNumFailed,
                                          MsgIllegalWidth,
                                          MsgTooManyIntervals,
                                          MsgRealNumberNeeded,
                                          MsgGreaterZero,
                                          MsgVariableNameNeeded,
                                          "Interner Fehler"};
    // These match by equality of the whole view, so a message with one more character is not
    // accepted here.
    for (const std::string_view m : whole)
        if (s == m)
            return true;
    // Templates carry text filled in at run time and would not pass the equality test; each is
    // judged by FitsMessage instead, and the first fit is enough.
    for (const std::string_view m : {MsgNoDerivative,     MsgLevelTooHigh,
                                     MsgBadBounds,        MsgArgumentMissing,
                                     MsgNoArguments,      MsgBadValue,
                                     MsgBadToken,         MsgNotContinuous,
                                     MsgNotAFloat,        MsgNoSuchVariable,
                                     MsgNoVariableName,   MsgDefBuiltinName,
                                     MsgDefVariableName,  MsgDefBuiltinParameter,
                                     MsgDefOwnParameter,  MsgDefDoubleParameter,
                                     MsgDefEmptyBody,     MsgDefBadBody,
                                     MsgDefRecursive,     MsgDefMutual,
                                     MsgDefBadHead,       MsgDefUnknown,
                                     MsgDefInUse,         MsgCallOneArgument,
                                     MsgCallArguments,    MsgCallNoBracket,
                                     MsgCallEmptyArgument})
        if (FitsMessage(s, m))
            return true;
    return false;
}

} // namespace kalmor
