// Refusals of own function definitions and calls.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/functions/creator_errors.h"

namespace kalmor {

// A definition refused (nothing stored) or a call of an own function that cannot be expanded.
class EKaDefinitionError : public EKaMathParserError {
  public:
    using EKaMathParserError::EKaMathParserError;
};

// A definition that would call itself, directly or through others.
class EKaRecursionError : public EKaDefinitionError {
  public:
    using EKaDefinitionError::EKaDefinitionError;
};

} // namespace kalmor
