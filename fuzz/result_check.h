// What a calculation may leave in the result box: a number text or one of the system's messages.
#pragma once

#include <string>
#include <string_view>

#include "engine/functions/numeric_errors.h"
#include "engine/functions/printer.h"
#include "engine/functions/progress.h"
#include "engine/platform/engine_messages.h"
#include "engine/platform/math_error.h"
#include "engine/symbolic/symbolic_errors.h"
#include "engine/tree/evaluation.h"
#include "engine/tree/node_errors.h"
#include "engine/values/variable_errors.h"
#include "ui/core/core_messages.h"

namespace kalmor {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The canonical text of a finite number with "." as decimal point: -?int(.frac)?(E±exp)?,
// without superfluous zeros.
inline bool IsNumberText(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-')
        ++i;
    const std::size_t intStart = i;
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    if (i == intStart || (s[intStart] == '0' && i - intStart > 1))
        return false;
    if (i < s.size() && s[i] == '.') {
        const std::size_t fracStart = ++i;
        while (i < s.size() && IsDigit(s[i]))
            ++i;
        if (i == fracStart || s[i - 1] == '0')
            return false;
    }
    if (i < s.size() && s[i] == 'E') {
        ++i;
        if (i == s.size() || (s[i] != '+' && s[i] != '-'))
            return false;
        const std::size_t expStart = ++i;
        while (i < s.size() && IsDigit(s[i]))
            ++i;
        if (i == expStart || s[expStart] == '0')
            return false;
    }
    return i == s.size() && s != "-0";
}

inline bool StartsWith(std::string_view s, std::string_view head) {
    return s.substr(0, head.size()) == head;
}
inline bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Whether s is the template with each placeholder (%1 … %9) filled by some non-empty text.
inline bool FillsTemplate(std::string_view s, std::string_view pattern) {
    const std::size_t slot = pattern.find('%');
    if (slot == std::string_view::npos || slot + 1 == pattern.size() || !IsDigit(pattern[slot + 1]))
        return s == pattern;
    if (!StartsWith(s, pattern.substr(0, slot)))
        return false;
    const std::string_view rest = pattern.substr(slot + 2);
    for (std::size_t end = slot + 1; end <= s.size(); ++end)
        if (FillsTemplate(s.substr(end), rest))
            return true;
    return false;
}

// One of the texts the engine and the core report, whole or composed of their pieces.
inline bool IsSystemMessage(std::string_view s) {
    constexpr std::string_view templates[] = {
        MsgDefBuiltinName,     MsgDefVariableName, MsgDefBuiltinParameter, MsgDefOwnParameter,
        MsgDefDoubleParameter, MsgDefEmptyBody,    MsgDefBadBody,          MsgDefRecursive,
        MsgDefMutual,          MsgDefBadHead,      MsgDefUnknown,          MsgDefInUse,
        MsgCallOneArgument,    MsgCallArguments,   MsgCallNoBracket,       MsgCallEmptyArgument};
    for (const std::string_view t : templates)
        if (FillsTemplate(s, t))
            return true;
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
    for (const std::string_view m : whole)
        if (s == m)
            return true;
    const auto between = [s](std::string_view head, std::string_view tail) {
        return s.size() > head.size() + tail.size() && StartsWith(s, head) && EndsWith(s, tail);
    };
    return between(MsgNoDerivativeHead, MsgNoDerivativeTail) ||
           between(MsgNoDerivativeHead, MsgLevelTooHighTail) || StartsWith(s, MsgBoundsHead) ||
           between(MsgOperatorPrefix, MsgArgumentMissing) ||
           between(MsgOperatorPrefix, MsgNoArguments) || StartsWith(s, MsgBadValuePrefix) ||
           StartsWith(s, MsgBadTokenPrefix) || EndsWith(s, MsgNotContinuous) ||
           between(MsgNotAFloatHead, MsgNotAFloatTail) ||
           between("Variable ", " existiert nicht!") ||
           (StartsWith(s, MsgNoVariableNameHead) && EndsWith(s, MsgNoVariableNameTail));
}

} // namespace kalmor
