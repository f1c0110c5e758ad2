// Exceptions and status texts of the differencer and the integrator.
#pragma once

#include <string_view>

#include "engine/functions/creator_errors.h"
#include "engine/platform/engine_messages.h"

namespace kalmor {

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
