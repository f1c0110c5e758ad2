// Conversions between the stored values of every storage type and Extended.
#include "engine/values/type_conversion.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/platform/math_error.h"
#include "engine/values/data_type.h"
#include "engine/values/real48.h"
#include "engine/values/round_plus_half.h"
#include "engine/values/variable_errors.h"

namespace kalmor {

namespace {

template <typename T> T Load(const std::byte* src) {
    T v;
    std::memcpy(&v, src, sizeof(T));
    return v;
}

template <typename T> void Save(std::byte* dest, T v) { std::memcpy(dest, &v, sizeof(T)); }

// x rounded to nearest in the narrower floating type F; a value that rounds beyond F's
// largest finite value raises EOverflow.
template <typename F> F NarrowChecked(Extended x) {
    constexpr int digits = std::numeric_limits<F>::digits;
    constexpr int maxExp = std::numeric_limits<F>::max_exponent;
    // Largest finite value plus half its unit in the last place: from here on (a tie
    // included, the largest value being odd) rounding gives infinity.
    const Extended limit = static_cast<Extended>(std::numeric_limits<F>::max()) +
                           std::ldexp(1.0L, maxExp - digits - 1);
    if (std::isinf(x) || (std::isfinite(x) && std::fabs(x) >= limit))
        throw EOverflow();
    return static_cast<F>(x);
}

} // namespace

Extended ValueAsExtended(const std::byte* src, std::uint8_t dataType) {
    switch (dataType) {
    case dtWord: return Load<std::uint16_t>(src);
    case dtInteger: return Load<std::int16_t>(src);
    case dtLongInt: return Load<std::int32_t>(src);
    case dtInt64:
    case dtComp: return static_cast<Extended>(Load<std::int64_t>(src));
    case dtSingle: return Load<float>(src);
    case dtReal48: return Real48ToExtended(src);
    case dtDouble: return Load<double>(src);
    case dtExtended: {
        Extended x = 0.0L;
        std::memcpy(&x, src, ExtendedBytes);
        return x;
    }
    default: throw EWrongDataType();
    }
}

void StoreExtended(std::byte* dest, std::uint8_t dataType, Extended x) {
    switch (dataType) {
    case dtWord: Save(dest, static_cast<std::uint16_t>(RoundPlusHalf(static_cast<double>(x)))); return;
    case dtInteger:
        Save(dest, static_cast<std::int16_t>(
                       static_cast<std::uint16_t>(RoundPlusHalf(static_cast<double>(x)))));
        return;
    case dtLongInt: Save(dest, RoundPlusHalf(static_cast<double>(x))); return;
    case dtInt64:
    case dtComp: Save(dest, static_cast<std::int64_t>(RoundPlusHalf(static_cast<double>(x)))); return;
    case dtSingle: Save(dest, NarrowChecked<float>(x)); return;
    case dtReal48: ExtendedToReal48(x, dest); return;
    case dtDouble: Save(dest, NarrowChecked<double>(x)); return;
    case dtExtended: std::memcpy(dest, &x, ExtendedBytes); return;
    default: throw EWrongDataType();
    }
}

} // namespace kalmor
