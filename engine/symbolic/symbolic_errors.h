// Exceptions and status texts of the differencer and the integrator.
#pragma once

#include <string_view>

#include "engine/parser/creator_errors.h"

namespace kalmor {

inline constexpr std::string_view MsgNoDerivativePrefix = "Es gibt keine ";
inline constexpr std::string_view MsgNoDerivativeSuffix = ". Ableitung!";
inline constexpr std::string_view MsgNotContinuous = " nicht stetig!";
inline constexpr std::string_view MsgDifferencingFailed = "Fehler im Differenzieren";
inline constexpr std::string_view MsgIntegratingFailed = "Fehler im Integrieren";
inline constexpr std::string_view MsgNoAntiderivative =
    "Die Stammfunktion konnte nicht gebildet werden.";
inline constexpr std::string_view MsgSubstitutionNotLinear =
    "Integration nicht möglich bzw. zu kompliziert!";

class EKaMathDifferencer : public EKaFunctionCreatorError {
  public:
    using EKaFunctionCreatorError::EKaFunctionCreatorError;
};

class EKaIllegalDiffLevel : public EKaMathDifferencer {
  public:
    using EKaMathDifferencer::EKaMathDifferencer;
};

class EKaMathIntegrator : public EKaFunctionCreatorError {
  public:
    using EKaFunctionCreatorError::EKaFunctionCreatorError;
};

} // namespace kalmor
