// Exceptions of the function creators (the parser, the differencer, the integrator).
#pragma once

#include "engine/platform/exception.h"

namespace kalmor {

// Catching this class catches every error below it, so handlers for derived classes must come
// first.
class EKaFunctionCreatorError : public Exception {
  public:
    using Exception::Exception;
};
// A sibling of EKaMathParserError: a handler for parser errors does not catch it.
class EKaFunctionNotStetic : public EKaFunctionCreatorError {
  public:
    using EKaFunctionCreatorError::EKaFunctionCreatorError;
};
// Common base of the four classes that follow, so one handler can take them together.
class EKaMathParserError : public EKaFunctionCreatorError {
  public:
    using EKaFunctionCreatorError::EKaFunctionCreatorError;
};
class ESyntaxError : public EKaMathParserError {
  public:
    using EKaMathParserError::EKaMathParserError;
};
class EBadValue : public EKaMathParserError {
  public:
    using EKaMathParserError::EKaMathParserError;
};
class EBadToken : public EKaMathParserError {
  public:
    using EKaMathParserError::EKaMathParserError;
};
class EMissMatchingBracket : public EKaMathParserError {
  public:
    using EKaMathParserError::EKaMathParserError;
};

} // namespace kalmor
