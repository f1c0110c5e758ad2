// Conversions between the stored values of every storage type and Extended.
#include "engine/values/type_conversion.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/platform/math_error.h"
#include "engine/values/data_type.h"
#include "engine/values/real48.h"
#include "engine/values/round_plus_half.h"
#include "engine/values/value_bytes.h"
#include "engine/values/variable_errors.h"

namespace kalmor {

namespace {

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
    case dtWord:
        return LoadValue<std::uint16_t>(src);
    case dtInteger:
        return LoadValue<std::int16_t>(src);
    case dtLongInt:
        return LoadValue<std::int32_t>(src);
    case dtInt64:
    case dtComp:
        return static_cast<Extended>(LoadValue<std::int64_t>(src));
    case dtSingle:
        return LoadValue<float>(src);
    case dtReal48:
        return Real48ToExtended(src);
    case dtDouble:
        return LoadValue<double>(src);
    case dtExtended: {
        Extended x = 0.0L;
        std::memcpy(&x, src, ExtendedBytes);
        return x;
    }
    default:
        throw EWrongDataType();
    }
}

void StoreExtended(std::byte* dest, std::uint8_t dataType, Extended x) {
    switch (dataType) {
    case dtWord:
        StoreValue(dest, static_cast<std::uint16_t>(RoundPlusHalf(static_cast<double>(x))));
        return;
    case dtInteger:
        StoreValue(dest, static_cast<std::int16_t>(
                             static_cast<std::uint16_t>(RoundPlusHalf(static_cast<double>(x)))));
        return;
    case dtLongInt:
        StoreValue(dest, RoundPlusHalf(static_cast<double>(x)));
        return;
    case dtInt64:
    case dtComp:
        StoreValue(dest, static_cast<std::int64_t>(RoundPlusHalf(static_cast<double>(x))));
        return;
    case dtSingle:
        StoreValue(dest, NarrowChecked<float>(x));
        return;
    case dtReal48:
        ExtendedToReal48(x, dest);
        return;
    case dtDouble:
        StoreValue(dest, NarrowChecked<double>(x));
        return;
    case dtExtended:
        std::memcpy(dest, &x, ExtendedBytes);
        return;
    default:
        throw EWrongDataType();
    }
}

} // namespace kalmor
