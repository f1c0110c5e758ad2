// Exact decimal expansion of binary values for the number text tests, by big integers.
#include "tests/engine/numtext/exact_decimal.h"

#include <algorithm>
#include <vector>

namespace kalmor::test {

namespace {

// Limbs are stored with the least significant first, each below this base. It is the largest power
// of ten that fits into 32 bits.
constexpr std::uint32_t LimbBase = 1000000000; // nine decimal digits per limb

// The product cannot overflow: a limb below 1e9 times a 32-bit factor, plus the carry, stays under
// 4.3e18.
void MultiplySmall(std::vector<std::uint32_t>& limbs, std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs) {
        const std::uint64_t v = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(v % LimbBase);
        carry = v / LimbBase;
    }
    // Pushes only while something is left, so the top limb never becomes 0.
    while (carry != 0) {
        limbs.push_back(static_cast<std::uint32_t>(carry % LimbBase));
        carry /= LimbBase;
    }
}

// Rounds the digits to count significant digits, a dropped first digit of 5 or more raising
// the last. Returns true when a carry added a digit.
bool RoundDigits(std::string& digits, std::size_t count) {
    if (digits.size() <= count) {
        digits.append(count - digits.size(), '0');
        return false;
    }
    const bool up = digits[count] >= '5';
    digits.resize(count);
    if (!up)
        return false;
    for (std::size_t i = count; i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    // Reached only when all kept digits were 9: "9996" to three digits goes through "000" and
    // "1000" to "100", and the caller raises the exponent.
    digits.insert(digits.begin(), '1');
    digits.resize(count);
    return true;
}

// The 15 shown digits, rounded once from the exact digits, and the decimal exponent of the
// first.
std::string ShownDigits(const Decimal& exact, int& exponent) {
    std::string digits = exact.Digits;
    // Digits "125" with LastExponent -3 give -3 + 3 - 1 = -1, as 0.125 is 1.25E-1.
    exponent = exact.LastExponent + static_cast<int>(digits.size()) - 1;
    if (RoundDigits(digits, 15))
        ++exponent;
    return digits;
}

} // namespace

// For example n = 3 and k = -2 give 3 * 25 = 75 with LastExponent -2, which is 0.75.
Decimal ExactDecimal(unsigned __int128 n, int k) {
    std::vector<std::uint32_t> limbs;
    for (; n != 0; n /= LimbBase)
        limbs.push_back(static_cast<std::uint32_t>(n % LimbBase));
    if (limbs.empty())
        return {"0", 0};
    Decimal result;
    // n * 2^k = n * 5^-k / 10^-k for negative k.
    for (int left = k >= 0 ? k : -k; left > 0;) {
        // 2^29 and 5^12 are the largest powers of 2 and 5 below LimbBase, so one pass takes as
        // many factors as possible.
        const int step = std::min(left, k >= 0 ? 29 : 12);
        std::uint32_t factor = 1;
        for (int i = 0; i < step; ++i)
            factor *= k >= 0 ? 2 : 5;
        MultiplySmall(limbs, factor);
        left -= step;
    }
    result.LastExponent = k >= 0 ? 0 : k;
    result.Digits = std::to_string(limbs.back());
    // Lower limbs need their leading zeros: the limbs 5 and 1 read "1" and "000000005".
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string part = std::to_string(limbs[i]);
        result.Digits += std::string(9 - part.size(), '0') + part;
    }
    return result;
}

std::string ExpectedText(bool negative, const Decimal& exact) {
    // Returns before the sign is looked at, so negative zero also reads "0".
    if (exact.Digits == "0")
        return "0";
    int exponent = 0;
    const std::string digits = ShownDigits(exact, exponent);
    std::string significant = digits.substr(0, digits.find_last_not_of('0') + 1);
    std::string text;
    if (exponent >= 0 && exponent <= 14) {
        // Taken from all 15 digits, since the zeros before the point must stay: 1E14 needs every
        // one of them.
        text = digits.substr(0, exponent + 1);
        if (significant.size() > static_cast<std::size_t>(exponent + 1))
            text += "." + significant.substr(exponent + 1);
    } else if (exponent >= -3 && exponent <= -1) {
        text = "0." + std::string(-exponent - 1, '0') + significant;
    } else {
        text = significant.substr(0, 1);
        if (significant.size() > 1)
            text += "." + significant.substr(1);
        text += exponent < 0 ? "E-" : "E+";
        text += std::to_string(exponent < 0 ? -exponent : exponent);
    }
    return negative ? "-" + text : text;
}

std::string ExpectedScientific(bool negative, const Decimal& exact) {
    int exponent = 0;
    const std::string digits =
        exact.Digits == "0" ? std::string(15, '0') : ShownDigits(exact, exponent);
    std::string magnitude = std::to_string(exponent < 0 ? -exponent : exponent);
    // Assumes an exponent of at most four digits; the pad count is unsigned and would wrap
    // otherwise.
    magnitude.insert(0, 4 - magnitude.size(), '0');
    return std::string(negative ? "-" : " ") + digits[0] + "." + digits.substr(1) + "E" +
           (exponent < 0 ? "-" : "+") + magnitude;
}

} // namespace kalmor::test
