// Where an integrand's mass lies seen from an end of the interval, binade by binade: finds
// mass so close to the end, relative to the width, that a rule on the whole width misses it.
#pragma once

#include <optional>

#include "engine/numerics/integrand_survey.h"

namespace kalmor {

// Mass of f near end within the interval towards other, closer to the end than rules over
// the whole width resolve.
struct TKaDeepMass {
    Extended Peak = 0.0L;  // the distance from the end of the binade with the most mass
    Extended Inner = 0.0L; // below this distance the mass is negligible
};

// Samples d·|f(end ± d)| at one point per binade of d (d from the width down to the
// numbers' reach, the steps widening far in). Gives the deep mass where the binade with the
// most mass lies below 1/4096 of the width, or a quarter of all mass does; nothing
// otherwise.
std::optional<TKaDeepMass> DeepMass(const TKaSampler& f, Extended end, Extended other);

} // namespace kalmor
