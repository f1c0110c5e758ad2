// The elementary kernels of the extended type: sine, cosine, exponential and natural
// logarithm with a cheap argument reduction, table-driven polynomial kernels fitted for the
// 64-bit significand and the run-time library beyond the ranges they cover. The tables and
// split constants come from scripts/elementary_tables.cpp (MPFR).
#include "engine/platform/elementary_kernels.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/platform/extended_bits.h"

namespace kalmor {

namespace {

// Process-wide switch read by the four elementary functions through UseLibrary. It is atomic
// because one thread may set it while others compute. Relaxed order is enough, since no other data
// is handed over with the flag.
std::atomic<bool> LibraryOnly{false};

// The callers test this after their range check, so an argument outside the range goes to the
// run-time library whatever the switch says.
inline bool UseLibrary() { return LibraryOnly.load(std::memory_order_relaxed); }

// The whole number nearest to x (ties either way), for |x| < 2^30. Taken through double,
// whose rounding by the added 1.5 * 2^52 leaves the number in the low bits: cheaper than any
// x87 conversion, and the reductions below are exact for any nearby whole number.
inline int NearestInt(Extended x) {
    // The sum lies between 2^52 and 2^53, where doubles are one apart, so the addition itself
    // rounds away the fraction: 2.4 gives 2. The factor 1.5 instead of 1 keeps the sum in that
    // range for negative x too. This relies on the default round-to-nearest mode.
    const double shifted = static_cast<double>(x) + 0x1.8p52;
    std::int64_t bits;
    // Copying the bytes reads the bit pattern without breaking the aliasing rules, which a pointer
    // cast would do.
    std::memcpy(&bits, &shifted, sizeof bits);
    // The low 32 bits hold the number in two's complement, because the added 1.5 * 2^52
    // contributes nothing there. The unsigned cast drops the exponent and the high fraction bits,
    // and the signed cast restores the sign: for -3 the low half is 0xFFFFFFFD, which reads as -3.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

// 2^e for -16382 <= e <= 16383; through a double for the usual exponents.
inline Extended PowerOfTwo(int e) {
    // These are the exponents of normal doubles. One step below, the biased exponent would be 0
    // and the pattern would mean zero; one step above, it would be 2047 and mean infinity.
    if (e >= -1022 && e <= 1023) [[likely]] {
        // The biased exponent goes above a zero fraction field: e = 3 gives 1026 << 52, that is
        // 0x4020000000000000, the double 8.0.
        const std::uint64_t bits = static_cast<std::uint64_t>(e + 1023) << 52;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // Widening a double to the extended type is exact, so the result is the precise power of
        // two.
        return d;
    }
    // The extended format stores its leading significand bit explicitly, so that bit has to be set
    // for a normal number. For the permitted e the biased exponent runs from 1 to 32766, which
    // leaves the sign bit clear and avoids the patterns for zero and infinity.
    return FromBits({0x8000000000000000ULL, static_cast<std::uint16_t>(e + 16383)});
}

// ---------------------------------------------------------------- exponential

// Beyond it the result is not a normal number, or not finite: the run-time library decides.
constexpr Extended ExpLimit = 11354.0L;
// Used just to choose k in ElementaryExp. A rounding error here can at worst select the
// neighbouring k near a tie, which makes the remainder slightly larger but not wrong. At ExpLimit
// the product is about 1048343, inside the range NearestInt accepts.
constexpr Extended SixtyFourOverLn2 = 0xb.8aa3b295c17f0bcp+3L;
// ln 2 / 64 in two parts; k * the first is exact for |k| < 2^21.
constexpr Extended Ln2By64High = 0xb.17217f7d1cp-10L;
// The part of ln 2 / 64 that the first constant leaves out. Its product with k is rounded, but it
// is so small that the rounding error falls far below the last bit that matters. The pair has to
// be changed together, as the two are meant to add up to one value.
constexpr Extended Ln2By64Low = 0xf.79abc9e3b39803fp-54L;

// An unevaluated sum: High is the value rounded to the 64-bit significand and Low is the
// remainder, which may be negative. Adding the two directly would round Low away, so Low has to
// join the small terms first and High comes last.
struct ExtendedPair {
    Extended High, Low;
};

// 2^(j/64) as a sum of two extended values.
constexpr ExtendedPair ExpTable[64] = {
    {0x8p-3L, 0x0p+0L},
    {0x8.164d1f3bc030773p-3L, 0xf.7caca4f7a29bde9p-68L},
    {0x8.2cd8698ac2ba1d7p-3L, 0xf.8a91d6d19482ffdp-69L},
    {0x8.43a28c3acde4046p-3L, 0xd.7c976509fe8ac1p-70L},
    {0x8.5aac367cc487b15p-3L, -0xe.8da91cf7aacf938p-69L},
    {0x8.71f61969e8d101p-3L, 0xe.85c9f15ed4aa559p-69L},
    {0x8.8980e8092da8527p-3L, 0xb.bf1aed9318ceac6p-68L},
    {0x8.a14d575496efd9ap-3L, 0x8.0ca1d92c3680c22p-71L},
    {0x8.b95c1e3ea8bd6e7p-3L, -0x8.373af14eb586dfdp-72L},
    {0x8.d1adf5b7e5ba9e6p-3L, -0x9.67096d2e37ca594p-68L},
    {0x8.ea4398b45cd53cp-3L, 0xb.70051321e0f5317p-69L},
    {0x9.031dc431466b1dcp-3L, 0xe.eb02950929d0fc5p-68L},
    {0x9.1c3d373ab11c336p-3L, 0xf.d6d8e0ae5ac9d82p-71L},
    {0x9.35a2b2f13e6e92cp-3L, -0xb.319afc589b6c463p-69L},
    {0x9.4f4efa8fef70961p-3L, 0xb.a2beb4495477951p-69L},
    {0x9.6942d3720185ap-3L, 0x9.1d536d07538458ap-68L},
    {0x9.837f0518db8a96fp-3L, 0x8.d5a46305c85ededp-68L},
    {0x9.9e0459320b7fa65p-3L, -0xd.e7bc9a65a501a8cp-70L},
    {0x9.b8d39b9d54e5539p-3L, -0xb.aafd0bab86781c2p-68L},
    {0x9.d3ed9a72cffb751p-3L, -0x8.6dacc3ebc5993d4p-69L},
    {0x9.ef5326091a111aep-3L, -0xb.eddc1ec288c045dp-68L},
    {0xa.0b0510fb9714fc2p-3L, 0xc.96e3cf6d87ecd4cp-70L},
    {0xa.27043030c496819p-3L, -0xc.90bf620fe6042b1p-68L},
    {0xa.43515ae09e6809ep-3L, 0xd.1db4831781e1eecp-71L},
    {0xa.5fed6a9b15138eap-3L, 0xe.5ebfb10b88380d9p-70L},
    {0xa.7cd93b4e965356ap-3L, -0xc.2749655f8c11aa2p-68L},
    {0xa.9a15ab4ea7c0ef8p-3L, 0xa.83c49d86a63f4e6p-68L},
    {0xa.b7a39b5a93ed337p-3L, 0xc.b004764eb3c00f3p-68L},
    {0xa.d583eea42a14ac6p-3L, 0x9.3015191eb345d89p-68L},
    {0xa.f3b78ad690a4375p-3L, -0x8.367bf8cd132bf35p-69L},
    {0xb.123f581d2ac259p-3L, -0xf.05f902d25bd44e3p-68L},
    {0xb.311c412a9112489p-3L, 0xf.b3c5371e629467p-69L},
    {0xb.504f333f9de6484p-3L, 0xb.2fb1366ea957d3ep-68L},
    {0xb.6fd91e328d17791p-3L, 0xe.2cbe1bbaa834b3fp-72L},
    {0xb.8fbaf4762fb9ee9p-3L, 0xd.c3cbbc2b35b2d0dp-70L},
    {0xb.aff5ab2133e45fbp-3L, 0xe.9aa33a48b270718p-68L},
    {0xb.d08a39f580c36bfp-3L, -0xa.efdc09325e0a10cp-68L},
    {0xb.f1799b67a731083p-3L, -0xb.f517aa1a07a3d7bp-70L},
    {0xc.12c4cca66709456p-3L, 0xf.88afab34a010f6bp-68L},
    {0xc.346ccda24976407p-3L, 0x8.3b21584a2e0e90ap-69L},
    {0xc.5672a115506daddp-3L, 0xf.8ab432593767cdep-69L},
    {0xc.78d74c8abb9b15dp-3L, -0xf.b17471a24ff6207p-69L},
    {0xc.9b9bd866e2f27a3p-3L, -0xf.e3c0dabf5dd2d04p-68L},
    {0xc.bec14fef2727c5dp-3L, -0xb.6f8370ba1409231p-71L},
    {0xc.e248c151f8480e4p-3L, -0xe.e53e3835069c895p-70L},
    {0xd.06333daef2b2595p-3L, -0xa.4ae8e6a996cabf8p-69L},
    {0xd.2a81d91f12ae45ap-3L, 0x9.12472be1ef20143p-70L},
    {0xd.4f35aabcfedfa1fp-3L, 0xb.243bdff4c4c58b5p-68L},
    {0xd.744fccad69d6af4p-3L, 0xe.69a2ee640b4ff78p-69L},
    {0xd.99d15c278afd7b6p-3L, -0xb.c6109ae0f6a2a2p-74L},
    {0xd.bfbb797daf23755p-3L, 0xf.610356a78a6a991p-69L},
    {0xd.e60f4825e0e9124p-3L, -0x8.be174985ee65e9cp-69L},
    {0xe.0ccdeec2a94e111p-3L, 0xc.b12a091ba667944p-72L},
    {0xe.33f8972be8a5a51p-3L, 0x9.bfe90795980eecfp-71L},
    {0xe.5b906e77c8348a8p-3L, 0xf.2f47a5276dd8765p-70L},
    {0xe.8396a503c4bdc68p-3L, 0xf.22f21a158e18fbcp-68L},
    {0xe.ac0c6e7dd24392fp-3L, -0xb.f4a29323e46ac15p-69L},
    {0xe.d4f301ed9942b84p-3L, 0xc.01a5b6d4c97f624p-68L},
    {0xe.fe4b99bdcdaf5cbp-3L, 0x8.cac39ed291b7226p-68L},
    {0xf.281773c59ffb13ap-3L, -0xb.b3fab19b85c2da7p-70L},
    {0xf.5257d152486cc2cp-3L, 0xf.73a18f5db301f87p-68L},
    {0xf.7d0df730ad13bb9p-3L, -0xb.795b494f8248a8bp-74L},
    {0xf.a83b2db722a033ap-3L, 0xf.84b762862baff99p-68L},
    {0xf.d3e0c0cf486c175p-3L, -0xf.5818b4d9c3e23fap-68L},
};

// ---------------------------------------------------------------- logarithm

// ln 2 in two parts: the first a multiple of 2^-48, so that e * it + a table value is exact.
constexpr Extended Ln2High = 0xb.17217f7d1cfp-4L;
// The rest of ln 2 beyond Ln2High. ElementaryLn adds its product with the exponent among the small
// correction terms, where rounding does little harm.
constexpr Extended Ln2Low = 0xf.35793c7673007e6p-53L;

// One row of the logarithm table. Multiplying the significand by Inverse brings it close to 1, and
// LogHigh + LogLow gives back the logarithm removed by that. The shortness of Inverse and LogHigh
// is what makes the products and sums in ElementaryLn exact, so a replacement value with more bits
// would break the error bounds. From row 128 on Inverse is at least 1 and the logarithm zero or
// negative, as those rows serve m / 2 between 0.75 and 1.
struct LnEntry {
    Extended Inverse; // about 1/c with 10 significant bits; exactly 1 next to 1
    Extended LogHigh; // -ln(Inverse), a multiple of 2^-48
    Extended LogLow;  // the rest of -ln(Inverse)
};

// By the first eight fraction bits of the significand m in [1, 2); from 128 on for m / 2.
constexpr LnEntry LnTable[256] = {
    {0x8p-3L, 0x0p+0L, 0x0p+0L},
    {0xf.e8p-4L, 0xc.09090a2c38p-11L, -0x9.57e3eb4606c885ep-53L},
    {0xf.d8p-4L, 0xa.0c94fcb418p-10L, 0xb.be3aae809b43dddp-53L},
    {0xf.c8p-4L, 0xe.18b9c263bp-10L, -0xf.99fe77dcfecf781p-55L},
    {0xf.b8p-4L, 0x9.147d8ff518p-9L, -0xe.c1cd7b66e01c26dp-53L},
    {0xf.a8p-4L, 0xb.1eb0bc3486p-9L, -0xa.818ed4d357c9c97p-56L},
    {0xf.9cp-4L, 0xc.a7b5ccd122p-9L, 0xe.af7cb67bfa8b0bcp-55L},
    {0xf.8cp-4L, 0xe.b59392cbccp-9L, 0x8.4af2e47c79ac9a6p-60L},
    {0xf.7cp-4L, 0x8.62c7d0cefdp-8L, 0xa.98ba9d3a1bb43eap-53L},
    {0xf.6cp-4L, 0x9.6bd72e1e2ep-8L, -0xa.4e5167699b41fb9p-54L},
    {0xf.6p-4L, 0xa.33576a16f2p-8L, -0xb.39badefe9426fb2p-56L},
    {0xf.5p-4L, 0xb.3e4a796a5ep-8L, -0xa.7befb066be867f2p-53L},
    {0xf.4p-4L, 0xc.4a550a4fdap-8L, -0xb.ccae82d133ebb86p-53L},
    {0xf.34p-4L, 0xd.1415c549b1p-8L, -0x8.f5980efc8e293a9p-53L},
    {0xf.24p-4L, 0xe.220f037b95p-8L, 0x9.e3e930a1a2a9593p-53L},
    {0xf.18p-4L, 0xe.ed456e33f7p-8L, 0x9.ca7364c37a262a6p-54L},
    {0xf.08p-4L, 0xf.fd3488d5cap-8L, -0xf.f7367c7e570bbb2p-53L},
    {0xe.f8p-4L, 0x8.8722d9e574p-7L, 0xc.25b5ed72e6d97a2p-54L},
    {0xe.ecp-4L, 0x8.ede9321e8c8p-7L, 0xb.24d977c493f80fdp-56L},
    {0xe.ep-4L, 0x9.550252238cp-7L, -0xb.6e8ae9c697d1fb9p-53L},
    {0xe.dp-4L, 0x9.defad3e8f7p-7L, 0xc.85ea5db4ed6d17ep-53L},
    {0xe.c4p-4L, 0xa.46d725e188p-7L, 0xc.2d90461005f52b1p-55L},
    {0xe.b4p-4L, 0xa.d1d5d80d6fp-7L, 0x9.5d279abe85fab5cp-54L},
    {0xe.a8p-4L, 0xb.3a78449b2dp-7L, 0xf.332993a66038122p-53L},
    {0xe.9cp-4L, 0xb.a3708011378p-7L, -0x9.b45b87887498b9bp-54L},
    {0xe.8cp-4L, 0xc.2fec93a835p-7L, 0x8.fcfccd1e7c71265p-53L},
    {0xe.8p-4L, 0xc.99af2eaca5p-7L, -0xe.ea3c542b82665b6p-53L},
    {0xe.74p-4L, 0xd.03c97493be8p-7L, -0xa.739b26b546fd1d1p-53L},
    {0xe.64p-4L, 0xd.91cb2d297f8p-7L, 0x9.b115ec8f86c2ef9p-61L},
    {0xe.58p-4L, 0xd.fcb43b4fe5p-7L, 0x8.63236090a0c7397p-55L},
    {0xe.4cp-4L, 0xe.67f6dff70ap-7L, -0xa.fb9a031db54b518p-53L},
    {0xe.4p-4L, 0xe.d393b1c2238p-7L, -0xb.b5ff02c74667f3ap-53L},
    {0xe.34p-4L, 0xf.3f8b48d1968p-7L, 0xf.8e990e210198794p-54L},
    {0xe.28p-4L, 0xf.abde3ec803p-7L, -0x9.59361574fb24e23p-54L},
    {0xe.18p-4L, 0x8.1e6e0528f6p-6L, 0xd.4e78b4fe2df4403p-55L},
    {0xe.0cp-4L, 0x8.550348933bp-6L, -0xa.a33ae0642518d2dp-53L},
    {0xep-4L, 0x8.8bc74113f24p-6L, -0x8.4398e97c071a43p-56L},
    {0xd.f4p-4L, 0x8.c2ba3edf678p-6L, 0xc.e888b7b3691a2acp-53L},
    {0xd.e8p-4L, 0x8.f9dc92f92ecp-6L, -0xf.ba74d841b194e8dp-53L},
    {0xd.dcp-4L, 0x9.312e8f36efcp-6L, -0xa.52c5e13c7b03d63p-53L},
    {0xd.dp-4L, 0x9.68b08643408p-6L, 0xe.75b32e06d283504p-53L},
    {0xd.c4p-4L, 0x9.a062cba08ap-6L, 0xb.846104c58f32f3fp-53L},
    {0xd.b8p-4L, 0x9.d845b3abf94p-6L, 0xa.42e1ad9be0a4cd8p-53L},
    {0xd.acp-4L, 0xa.105993a07fp-6L, -0xb.141642d04422954p-53L},
    {0xd.ap-4L, 0xa.489ec199dacp-6L, -0xf.90d5604930f134cp-54L},
    {0xd.94p-4L, 0xa.81159497b54p-6L, -0xe.bf40192bb490f8bp-53L},
    {0xd.8cp-4L, 0xa.a6d5e13083p-6L, -0xb.9011a372f27d111p-53L},
    {0xd.8p-4L, 0xa.dfa035aa1ecp-6L, 0xc.7ee0a4bb3f20819p-53L},
    {0xd.74p-4L, 0xb.189d1b99aecp-6L, -0x9.bea9e43d4da09f1p-55L},
    {0xd.68p-4L, 0xb.51cced5de9cp-6L, 0xd.96332bd4b341f1fp-57L},
    {0xd.5cp-4L, 0xb.8b300648a04p-6L, -0xa.e4ea8313c7c78ccp-53L},
    {0xd.54p-4L, 0xb.b18ec149ad4p-6L, 0xc.411c1d060f7f2b1p-56L},
    {0xd.48p-4L, 0xb.eb481e57ad8p-6L, -0xc.06b17c301d6e11ap-53L},
    {0xd.3cp-4L, 0xc.2535bacfa88p-6L, 0xb.affaa40f3ee0c2cp-53L},
    {0xd.3p-4L, 0xc.5f57f59c7f4p-6L, 0xc.2ab5516d32f4805p-55L},
    {0xd.28p-4L, 0xc.8636dcfe5e8p-6L, -0x9.afabb8c6be5266bp-53L},
    {0xd.1cp-4L, 0xc.c0b1a008d54p-6L, -0xa.9130b7dd0ef5655p-55L},
    {0xd.1p-4L, 0xc.fb6203844b4p-6L, -0xd.f652f34fd0cc086p-54L},
    {0xd.08p-4L, 0xd.22a04173558p-6L, 0xa.77c81f7170d3192p-56L},
    {0xc.fcp-4L, 0xd.5daae18b49cp-6L, 0xb.34a6a1d664faa3p-53L},
    {0xc.fp-4L, 0xd.98ec2bade7p-6L, 0xf.29cac54c7956b2ep-53L},
    {0xc.e8p-4L, 0xd.c08b985c12p-6L, -0xb.7cbe231944c1e27p-53L},
    {0xc.dcp-4L, 0xd.fc28e033aacp-6L, -0x8.41c9810a959106ap-53L},
    {0xc.dp-4L, 0xe.37fde37807cp-6L, -0xf.63962cb15e9292fp-55L},
    {0xc.c8p-4L, 0xe.600064ed9e4p-6L, -0xb.6ac2eabd7fc6b11p-53L},
    {0xc.bcp-4L, 0xe.9c333438fa4p-6L, -0xd.942ce24caf02f92p-54L},
    {0xc.b4p-4L, 0xe.c4749fd97a4p-6L, -0xb.e5004697ea1f7f2p-53L},
    {0xc.a8p-4L, 0xf.01066311ad4p-6L, 0xd.4ff5246ebdc0e87p-53L},
    {0xc.ap-4L, 0xf.29877ff388p-6L, 0x9.0913b020fa1820dp-54L},
    {0xc.94p-4L, 0xf.6679647f49p-6L, 0x9.ce2e0c54dfcd3f7p-55L},
    {0xc.8cp-4L, 0xf.8f3afd6fcep-6L, -0x8.62b25d83f6ce66ep-53L},
    {0xc.8p-4L, 0xf.cc8e3659d9cp-6L, -0xd.04cd7cc833faf39p-56L},
    {0xc.78p-4L, 0xf.f59119f504p-6L, -0xc.be721ff6c74b3cp-53L},
    {0xc.7p-4L, 0x8.0f572b13634p-5L, 0x8.7b9f5bd0b5b347ap-53L},
    {0xc.64p-4L, 0x8.2e45f06cb1ap-5L, 0xd.0f1c77ccb5864b1p-53L},
    {0xc.5cp-4L, 0x8.42f5c7c573cp-5L, 0xb.aa27e8bfcf52edfp-53L},
    {0xc.5p-4L, 0x8.6216b3b0b18p-5L, -0xe.774e9c31517708ep-53L},
    {0xc.48p-4L, 0x8.76e8305bc04p-5L, 0xc.da96c21afa9ee9ap-58L},
    {0xc.4p-4L, 0x8.8bc74113f24p-5L, -0x8.4398e97c071a43p-55L},
    {0xc.34p-4L, 0x8.ab2f76a2afep-5L, 0xc.529024aa2ed7812p-56L},
    {0xc.2cp-4L, 0x8.c030c778c56p-5L, 0xf.a006f258e35300cp-53L},
    {0xc.24p-4L, 0x8.d53feb1c69ap-5L, -0x9.f569e908600b1acp-57L},
    {0xc.18p-4L, 0x8.f4f0b3c44dp-5L, -0xb.abb4f22d9786c6p-54L},
    {0xc.1p-4L, 0x9.0a22b6875c6p-5L, 0xa.1f7ae91aeba609dp-53L},
    {0xc.08p-4L, 0x9.1f62cc8f5d2p-5L, 0x9.06edd746b77e1bfp-54L},
    {0xcp-4L, 0x9.34b1089a6dcp-5L, 0x9.3c1df5bb3b60555p-53L},
    {0xb.f4p-4L, 0x9.54c1134d1eep-5L, -0xb.1caae50b9dbedf7p-58L},
    {0xb.ecp-4L, 0x9.6a330156e68p-5L, -0x8.d0ddcd54195be2cp-53L},
    {0xb.e4p-4L, 0x9.7fb3582754ep-5L, 0xa.25b57c323a3928ep-53L},
    {0xb.dcp-4L, 0x9.95422b28906p-5L, -0xc.1b5fb19428a75dbp-53L},
    {0xb.d4p-4L, 0x9.aadf8dec164p-5L, 0xa.cc8ed361e2fe488p-54L},
    {0xb.c8p-4L, 0x9.cb671acddfap-5L, 0x9.f18ea672670ba81p-53L},
    {0xb.cp-4L, 0x9.e1293b9998cp-5L, 0xe.d52d81af57139d4p-56L},
    {0xb.b8p-4L, 0x9.f6fa31e0b42p-5L, -0xc.f852fe587def78dp-57L},
    {0xb.bp-4L, 0xa.0cda11eaf46p-5L, 0xe.436ec90e09ce463p-55L},
    {0xb.a8p-4L, 0xa.22c8f029cfap-5L, 0x8.b53b6b6e13c16d4p-54L},
    {0xb.ap-4L, 0xa.38c6e138e2p-5L, 0xd.831f698298addddp-53L},
    {0xb.98p-4L, 0xa.4ed3f9de62p-5L, 0xf.6669b5e97335364p-53L},
    {0xb.8cp-4L, 0xa.700436ec5d6p-5L, 0xa.5b5786ee1df0b72p-54L},
    {0xb.84p-4L, 0xa.86378e88dccp-5L, -0xe.6b7e827c2c13063p-56L},
    {0xb.7cp-4L, 0xa.9c7a57c7b98p-5L, -0x9.fe8dd55c19314edp-56L},
    {0xb.74p-4L, 0xa.b2cca834a8ap-5L, 0xc.5fd2badc77397efp-54L},
    {0xb.6cp-4L, 0xa.c92e9588952p-5L, 0xc.814b0b52198dbd9p-53L},
    {0xb.64p-4L, 0xa.dfa035aa1eep-5L, -0xe.047d6d13037df9dp-54L},
    {0xb.5cp-4L, 0xa.f6219eae1aep-5L, -0x9.1cbdbac5d0228dap-53L},
    {0xb.54p-4L, 0xb.0cb2e6d816p-5L, 0xf.7529fc3b771a463p-53L},
    {0xb.4cp-4L, 0xb.2354249ad96p-5L, -0xf.08db4969b28d45cp-53L},
    {0xb.44p-4L, 0xb.3a056e98ef4p-5L, 0xa.3b474d8f53bf929p-53L},
    {0xb.3cp-4L, 0xb.50c6dba52c6p-5L, 0xa.4a612bd6ec6e13p-55L},
    {0xb.34p-4L, 0xb.679882c3388p-5L, -0x9.e9b76b1eae4ae82p-53L},
    {0xb.2cp-4L, 0xb.7e7a7b281a8p-5L, -0xc.c257e479cf5d31cp-56L},
    {0xb.24p-4L, 0xb.956cdc3ac64p-5L, -0xf.d1f675ec2d1bf0dp-53L},
    {0xb.1cp-4L, 0xb.ac6fbd94abap-5L, -0xa.3df7ac8fd73292dp-53L},
    {0xb.14p-4L, 0xb.c383370248ap-5L, 0xf.a3113f6fec7a3c7p-53L},
    {0xb.1p-4L, 0xb.cf13343e7dap-5L, -0x9.c168817443f2263p-56L},
    {0xb.08p-4L, 0xb.e63fbeda35p-5L, 0xd.9ef1ff70c8f0b4ap-54L},
    {0xbp-4L, 0xb.fd7d1dec0a8p-5L, 0xd.f6f37eda996244cp-53L},
    {0xa.f8p-4L, 0xc.14cb69f7c5ep-5L, 0xa.b5573eb251250ap-54L},
    {0xa.fp-4L, 0xc.2c2abbb6e6p-5L, -0xa.a43333221d8a9b4p-55L},
    {0xa.e8p-4L, 0xc.439b2c193e6p-5L, 0xe.e3bc10076d27303p-54L},
    {0xa.ep-4L, 0xc.5b1cd44597p-5L, -0xb.5c3cbce08e0c0c2p-54L},
    {0xa.d8p-4L, 0xc.72afcd9a4dcp-5L, 0xd.e2763763baffc04p-56L},
    {0xa.d4p-4L, 0xc.7e7fd0b0a56p-5L, -0xf.cebcef54e3c0d76p-53L},
    {0xa.ccp-4L, 0xc.962cf3ce072p-5L, 0xb.05c0e7fa61ac518p-53L},
    {0xa.c4p-4L, 0xc.adeba8771f6p-5L, 0x9.4aa7cdb6dd8a821p-53L},
    {0xa.bcp-4L, 0xc.c5bc08d1f72p-5L, 0xd.a93a5b660893d84p-53L},
    {0xa.b4p-4L, 0xc.dd9e2f3f24p-5L, 0xa.ad637aebce862b4p-53L},
    {0xa.bp-4L, 0xc.e995f50af6ap-5L, -0x9.e78434302c1e795p-55L},
    {0xa.a8p-3L, -0x9.2cb0086fbb2p-5L, 0xc.21eed8ae0ebd3bap-55L},
    {0xa.ap-3L, -0x9.14a0fde7bccp-5L, 0xd.2edebd612c515e7p-53L},
    {0xa.98p-3L, -0x8.fc7fcf24518p-5L, 0xd.727f7e68312c1a7p-54L},
    {0xa.94p-3L, -0x8.f068619b8b6p-5L, 0xe.1aac9e56c019ea5p-57L},
    {0xa.8cp-3L, -0x8.d82bc8f83dap-5L, -0x8.ae648ea874beb69p-54L},
    {0xa.84p-3L, -0x8.bfdcc70a84ap-5L, -0xe.ae8b16bb2f753a1p-53L},
    {0xa.7cp-3L, -0x8.a77b3fc4342p-5L, -0xd.0b34406d0d89f21p-53L},
    {0xa.78p-3L, -0x8.9b438149d46p-5L, 0xf.a126759c48b6d83p-54L},
    {0xa.7p-3L, -0x8.82c5fcd7256p-5L, -0xa.8c4fd055a6598e8p-53L},
    {0xa.68p-3L, -0x8.6a35abcd5bap-5L, -0xb.207d9038797b24cp-54L},
    {0xa.6p-3L, -0x8.51927139c88p-5L, 0xe.5046042ff3c7f9ep-53L},
    {0xa.5cp-3L, -0x8.4539b33e2bep-5L, 0x8.7c57e74b9ae3273p-53L},
    {0xa.54p-3L, -0x8.2c79e381f5ep-5L, -0xb.cca196e4a947877p-55L},
    {0xa.4cp-3L, -0x8.13a6e0b611ap-5L, 0x8.6176307ca3d87fcp-53L},
    {0xa.48p-3L, -0x8.073622d6a8p-5L, -0xe.6346a9700901531p-53L},
    {0xa.4p-3L, -0xf.dc8c36af1fp-6L, -0xa.a355519b0de534bp-53L},
    {0xa.3cp-3L, -0xf.c38d944aa84p-6L, 0xe.bfad4a4ddfb4b39p-53L},
    {0xa.34p-3L, -0xf.9172f397884p-6L, 0x8.a9e282fc83e766ep-53L},
    {0xa.2cp-3L, -0xf.5f30fa6ebd8p-6L, -0xa.eb33c08d6cd7a3ap-55L},
    {0xa.28p-3L, -0xf.460129552d4p-6L, 0x8.05b80e8e6ff226ap-53L},
    {0xa.2p-3L, -0xf.1383b715798p-6L, 0xd.0b0abc000f00b0fp-54L},
    {0xa.18p-3L, -0xe.e0de5055f64p-6L, 0xa.7cb3ae6674903e2p-57L},
    {0xa.14p-3L, -0xe.c77c8d798ecp-6L, 0x8.82fe1b263c1c594p-53L},
    {0xa.0cp-3L, -0xe.949ac0db5ap-6L, 0xc.9c04a2aa97ac8dcp-54L},
    {0xa.08p-3L, -0xe.7b1aa704e3p-6L, 0x8.edc65f82aa496a9p-53L},
    {0xap-3L, -0xe.47fbe3cd4dp-6L, -0x8.6b097607bcbfee7p-53L},
    {0x9.fcp-3L, -0xe.2e5d2a1d72p-6L, -0x9.29decb454fc7286p-53L},
    {0x9.f4p-3L, -0xd.fb00dd87228p-6L, 0xf.2ad70790e955e8bp-54L},
    {0x9.fp-3L, -0xd.e1433a16c68p-6L, 0xa.75818c5dbc78558p-53L},
    {0x9.e8p-3L, -0xd.ada8cf47dacp-6L, -0x9.1ba27fdc19e1a05p-53L},
    {0x9.ep-3L, -0xd.79e4a7406p-6L, 0xd.27319fe6c8330a3p-55L},
    {0x9.dcp-3L, -0xd.5ff2d723094p-6L, 0xd.1ea72be27390effp-53L},
    {0x9.d4p-3L, -0xd.2bef941227p-6L, 0xc.c6e6bc4ca8938e3p-53L},
    {0x9.dp-3L, -0xd.11de0ff15acp-6L, 0xe.73647727c2b339fp-54L},
    {0x9.c8p-3L, -0xc.dd9b173efdcp-6L, -0xd.575e31f003e0c25p-57L},
    {0x9.c4p-3L, -0xc.c3699140c08p-6L, 0xd.895364578000c4cp-53L},
    {0x9.bcp-3L, -0xc.8ee6461a06p-6L, 0x8.72a8442017473eep-53L},
    {0x9.b8p-3L, -0xc.74946f4436cp-6L, 0xf.d569d851a5676ffp-53L},
    {0x9.bp-3L, -0xc.3fd03290648p-6L, -0x8.48100480bee4cbcp-54L},
    {0x9.acp-3L, -0xc.255dbac3288p-6L, -0xe.4aa4163a85cb1cp-53L},
    {0x9.a8p-3L, -0xc.0ae050a1acp-6L, 0xa.94be48073a0563bp-54L},
    {0x9.ap-3L, -0xb.d5c481086c8p-6L, -0x9.1be36b2d6a0608p-55L},
    {0x9.9cp-3L, -0xb.bb260947908p-6L, -0x9.d240d1e78f44cddp-53L},
    {0x9.94p-3L, -0xb.85c7cbd0d54p-6L, 0xa.cd84ab5208a0547p-55L},
    {0x9.9p-3L, -0xb.6b07f38ce9p-6L, -0xe.46aa3b2e265d0dep-54L},
    {0x9.88p-3L, -0xb.3566a13956cp-6L, 0xb.c84807270f54593p-53L},
    {0x9.84p-3L, -0xb.1a85145553cp-6L, 0xa.13f547e9c516333p-53L},
    {0x9.8p-3L, -0xa.ff983853cap-6L, 0xb.0de3077d7e37b71p-53L},
    {0x9.78p-3L, -0xa.c99c6ccc104p-6L, -0xb.a68b7555d4a0c56p-56L},
    {0x9.74p-3L, -0xa.ae8d6a1196cp-6L, 0x8.9ac8966e0608396p-54L},
    {0x9.6cp-3L, -0xa.784cfa51184p-6L, -0xc.81a0a02a1b24794p-53L},
    {0x9.68p-3L, -0xa.5d1b79cd2bp-6L, 0xd.52ecfc86793154p-54L},
    {0x9.64p-3L, -0xa.41de667372p-6L, 0x8.ad6c6e04e4b4ddcp-53L},
    {0x9.5cp-3L, -0xa.0b415fb93dcp-6L, -0xf.fb8f7e07b636794p-53L},
    {0x9.58p-3L, -0x9.efe1587663p-6L, -0xa.72a62b8c13f7f45p-53L},
    {0x9.5p-3L, -0x9.b8fe100f47cp-6L, 0xb.c432693aa1cec07p-55L},
    {0x9.4cp-3L, -0x9.9d7ababb874p-6L, 0xc.266ba031ab6e161p-53L},
    {0x9.48p-3L, -0x9.81eb8c724p-6L, 0xb.405ae71f658247fp-53L},
    {0x9.4p-3L, -0x9.4aa97c0ffa8p-6L, -0x8.d301771c407dbeap-53L},
    {0x9.3cp-3L, -0x9.2ef6855e358p-6L, 0xb.8f561d1376e8ce1p-53L},
    {0x9.38p-3L, -0x9.13378c852d8p-6L, 0xd.20ab840e7f61778p-53L},
    {0x9.3p-3L, -0x8.db956a97b3cp-6L, -0x8.0a41811a3966b9dp-53L},
    {0x9.2cp-3L, -0x8.bfb22c7e53p-6L, -0x8.7f5a12791b81003p-54L},
    {0x9.28p-3L, -0x8.a3c2c233a14p-6L, -0xb.1a28813e3a7f073p-53L},
    {0x9.2p-3L, -0x8.6bbf3e68474p-6L, 0x9.a65a23a16fcf546p-53L},
    {0x9.1cp-3L, -0x8.4fab0f738dp-6L, 0xf.3057157d1a7a44fp-53L},
    {0x9.18p-3L, -0x8.338a89652ccp-6L, 0x8.eaf39b81479b674p-54L},
    {0x9.14p-3L, -0x8.175da15f9ecp-6L, 0xd.47d2e70072e4b18p-53L},
    {0x9.0cp-3L, -0xf.bdbcff61bfp-7L, 0x8.4c3f44bf680bc17p-54L},
    {0x9.08p-3L, -0xf.85186008b18p-7L, 0xb.33d066d1d22299ap-53L},
    {0x9.04p-3L, -0xf.4c5aa4b38ap-7L, -0xc.ee9138a1d2d4cc1p-53L},
    {0x9p-3L, -0xf.1383b715798p-7L, 0xd.0b0abc000f00b0fp-55L},
    {0x8.f8p-3L, -0xe.a189eb36598p-7L, -0xb.abc86eca8ec87d1p-53L},
    {0x8.f4p-3L, -0xe.6866dfc60ap-7L, 0xf.592579145e7b1d5p-55L},
    {0x8.fp-3L, -0xe.2f2a47ade38p-7L, -0x8.62bac2fdf02c363p-53L},
    {0x8.e8p-3L, -0xd.bc6415d877p-7L, 0xb.def78730fcd81dfp-53L},
    {0x8.e4p-3L, -0xd.82da4df722p-7L, 0xd.d3e707b5a1acf5p-59L},
    {0x8.ep-3L, -0xd.49369d256a8p-7L, -0xc.6ca17a45538754ap-53L},
    {0x8.dcp-3L, -0xd.0f78ec030e8p-7L, 0xa.fa2481a10d3a203p-54L},
    {0x8.d8p-3L, -0xc.d5a123101ap-7L, 0xa.648267870613a38p-53L},
    {0x8.dp-3L, -0xc.61a2eb18cd8p-7L, -0x8.3d6b2d0a997b6adp-54L},
    {0x8.ccp-3L, -0xc.277c4c7414p-7L, -0xa.8cb6e5a20dc9136p-54L},
    {0x8.c8p-3L, -0xb.ed3b36bd898p-7L, 0xc.deeedfcdd941309p-54L},
    {0x8.c4p-3L, -0xb.b2df91d35fp-7L, -0x9.a1fe51ded4b25e1p-55L},
    {0x8.cp-3L, -0xb.78694572b58p-7L, -0x9.737c93373da336dp-53L},
    {0x8.b8p-3L, -0xb.032c549ba88p-7L, 0xf.1388458ec21b699p-54L},
    {0x8.b4p-3L, -0xa.c8657ef80ep-7L, -0xa.13d5c8aaea76d19p-54L},
    {0x8.bp-3L, -0xa.8d839f830cp-7L, -0xf.da49e39a1a8be45p-54L},
    {0x8.acp-3L, -0xa.52869d50d8p-7L, -0x8.01ecf768c1dd57bp-53L},
    {0x8.a8p-3L, -0xa.176e5f53238p-7L, 0xf.c44560d94cd26dap-56L},
    {0x8.ap-3L, -0x9.a0ebcb0de9p-7L, 0xb.db599f227becbb2p-54L},
    {0x8.9cp-3L, -0x9.658141faefp-7L, -0xf.716532b810ba913p-55L},
    {0x8.98p-3L, -0x9.29fb17850ap-7L, -0xb.7c7db4d38076605p-55L},
    {0x8.94p-3L, -0x8.ee5931ed8c8p-7L, -0x8.89ebd3d1302b8c3p-53L},
    {0x8.9p-3L, -0x8.b29b7751bd8p-7L, 0xf.8bced1f461166d1p-55L},
    {0x8.8cp-3L, -0x8.76c1cdaa938p-7L, 0xf.a36a455d9dd65fp-59L},
    {0x8.88p-3L, -0x8.3acc1acc72p-7L, -0xe.2603694ccf116ep-53L},
    {0x8.8p-3L, -0xf.85186008b1p-8L, -0xa.6617cc9716eeb33p-53L},
    {0x8.7cp-3L, -0xf.0c838613bp-8L, -0xa.dccdceb0bd047e5p-56L},
    {0x8.78p-3L, -0xe.93b5c56d86p-8L, 0xa.dee1c3acda802b9p-53L},
    {0x8.74p-3L, -0xe.1aaee8491p-8L, 0xd.33365407c77c74ep-53L},
    {0x8.7p-3L, -0xd.a16eb88cb9p-8L, 0x8.27ae5d6704c1264p-54L},
    {0x8.6cp-3L, -0xd.27f4ffd1e9p-8L, -0xd.3dafdfeb6d93298p-55L},
    {0x8.68p-3L, -0xc.ae41876472p-8L, 0xa.414be2ff5be81cdp-56L},
    {0x8.64p-3L, -0xc.34541841fbp-8L, -0xc.ee2f65a9cb6bc25p-53L},
    {0x8.6p-3L, -0xb.ba2c7b196ep-8L, -0xf.c4634f2a1ee4a58p-53L},
    {0x8.58p-3L, -0xa.c52dd7e472p-8L, -0xd.48c6a8f52c75237p-53L},
    {0x8.54p-3L, -0xa.4a5661a6c9p-8L, 0xe.3875a902db8ccecp-53L},
    {0x8.5p-3L, -0x9.cf43dcff5fp-8L, 0xa.056fea4dfd546ebp-53L},
    {0x8.4cp-3L, -0x9.53f6110a74p-8L, -0xe.6310add3803cdbbp-54L},
    {0x8.48p-3L, -0x8.d86cc491edp-8L, 0x8.03d35d113758903p-53L},
    {0x8.44p-3L, -0x8.5ca7be0cb1p-8L, 0x8.9896f022782c8eep-53L},
    {0x8.4p-3L, -0xf.c14d873c1ap-9L, 0xf.fb30703ec384376p-54L},
    {0x8.3cp-3L, -0xe.c8d3362a1ep-9L, -0xc.3e2cb19f7342555p-54L},
    {0x8.38p-3L, -0xd.cfe013d7c8p-9L, -0xc.bfdea32dbac46f3p-53L},
    {0x8.34p-3L, -0xc.d673aa8e62p-9L, -0x8.a2681383bf02cfep-53L},
    {0x8.3p-3L, -0xb.dc8d83ead8p-9L, -0x8.d5493faa638b5ep-53L},
    {0x8.2cp-3L, -0xa.e22d28dc6ap-9L, 0xe.ed885b61f610d9fp-55L},
    {0x8.28p-3L, -0x9.e75221a352p-9L, -0xb.a779a52b7ea62f2p-53L},
    {0x8.24p-3L, -0x8.ebfbf5cf76p-9L, 0xc.9d41fe63d2dbf8fp-57L},
    {0x8.2p-3L, -0xf.e054587ep-10L, -0xf.8f3e7b69d34deafp-53L},
    {0x8.1cp-3L, -0xd.e7b8963a1cp-10L, -0x9.7825ef65dc2d997p-56L},
    {0x8.18p-3L, -0xb.ee23afc084p-10L, -0x9.db74944bc16107p-53L},
    {0x8.14p-3L, -0x9.f394ae92d4p-10L, 0x9.c1ff29a11443a06p-57L},
    {0x8.1p-3L, -0xf.f01535883p-11L, -0xf.11f86ed20723b85p-53L},
    {0x8.0cp-3L, -0xb.f708f5ec18p-11L, 0xb.62c3d2dc5f8bb2p-55L},
    {0x8.08p-3L, -0xf.f80551588p-12L, -0xb.c04a086b569b4d5p-53L},
    {0x8p-3L, 0x0p+0L, 0x0p+0L},
};

// ---------------------------------------------------------------- sine and cosine

// Up to it the reduction by pi/2 in three parts (44, 44 and 64 bits) is exact enough; beyond,
// the run-time library's exact reduction.
constexpr Extended TrigLimit = 0x1p20L;
// Serves to pick the multiple of pi/2 and does not enter the remainder, so its rounding can only
// matter near a tie, where either neighbour is acceptable.
constexpr Extended TwoOverPi = 0xa.2f9836e4e44152ap-4L;
// The leading 44 bits. Up to TrigLimit the multiple k is below 2^20 (about 667544), so k * PiHalf1
// needs at most 64 bits and is exact.
constexpr Extended PiHalf1 = 0xc.90fdaa2217p-3L;
// Negative because PiHalf1 lies slightly above pi/2. It also has 44 bits, so its product with k is
// exact for the same reason.
constexpr Extended PiHalf2 = -0xe.7b9676733bp-48L;
// The final part uses the full significand, so its product with k is rounded. At this scale that
// error is negligible even when x lies close to a multiple of pi/2 and most leading bits cancel.
constexpr Extended PiHalf3 = 0xb.80dc1cd129024e1p-95L;
// Below it sin x = x and cos x = 1, correctly rounded.
constexpr Extended TinyAngle = 0x1p-33L;
// Below it the polynomials alone; above, the table around i / 64.
constexpr Extended TableStart = 0.125L;

// Each value is a High part plus a small Low correction, as in ExtendedPair. A row holds both
// functions because the addition theorems in KernelSinCos need the sine and the cosine of the
// table point for either result.
struct SinCosEntry {
    Extended SinHigh, SinLow, CosHigh, CosLow;
};

// sin and cos of i / 64.
constexpr SinCosEntry SinCosTable[53] = {
    {0x0p+0L, 0x0p+0L, 0x8p-3L, 0x0p+0L},
    {0xf.ffd55577776a76bp-10L, -0xb.639a9f077611acfp-75L, 0xf.ff8000aaaa4fa51p-4L,
     0x8.a280e97bcd59c8ap-69L},
    {0xf.ff5557777437465p-9L, 0xf.e41376d47919579p-74L, 0xf.fe000aaa93e9589p-4L,
     0xa.edb49d92928df73p-69L},
    {0xb.fee008197dd454dp-8L, -0xd.efa374cbccee2a3p-74L, 0xf.fb8035fefccf675p-4L,
     -0xe.d58192357af9f27p-70L},
    {0xf.fd557776a76d5a6p-8L, -0xb.6993425b4ad4d41p-74L, 0xf.f800aaa4fa69a65p-4L,
     0xe.1ee6509bc42b71fp-73L},
    {0x9.fd658968baad4dcp-7L, -0xc.8a94ca345b0e6dfp-73L, 0xf.f381a094f7b771ap-4L,
     0xb.cc83690697c0c57p-73L},
    {0xb.fb808192a8720d8p-7L, -0xf.4b9ffebf97bfe07p-74L, 0xf.ee035fbf35cda63p-4L,
     0x8.15a9afc6daca37fp-70L},
    {0xd.f8dbc2b41c8ebd2p-7L, 0xc.20ef52663e52b02p-73L, 0xf.e78640074cd88f5p-4L,
     0xf.5e1b461ab08d957p-71L},
    {0xf.f5577743771ae5p-7L, 0xd.350ce43f13f0b4bp-73L, 0xf.e00aa93eade9b6dp-4L,
     0xf.35094efb78c672bp-71L},
    {0x8.f869ebd7e757522p-6L, 0xd.5ecd12cb6945e9p-74L, 0xf.d791131e25e97abp-4L,
     0xa.98f662ec4ba5983p-69L},
    {0x9.f598962eb365a9p-6L, -0xa.665264d1bc1535ep-71L, 0xf.ce1a053e621438bp-4L,
     0xd.ac18edd188b7e15p-69L},
    {0xa.f227e7d09379521p-6L, 0xe.f3e701d928a4a96p-71L, 0xf.c3a6170f767ac73p-4L,
     0xb.ac7b3353a873c3bp-69L},
    {0xb.ee0817dd795a8adp-6L, 0xb.50e23c97c2b12c4p-71L, 0xf.b835efcf670dd2dp-4L,
     -0xc.80c36dcb408af61p-71L},
    {0xc.e9296867618919cp-6L, 0x8.7b016226fa7d28ap-71L, 0xf.abca467fb3cb8f2p-4L,
     -0xb.e583f89c5731487p-70L},
    {0xd.e37c276e30ccb38p-6L, 0xd.2b53d865582e452p-72L, 0xf.9e63e1d9e8b6f6fp-4L,
     0xb.8a5aeb96d7b6704p-70L},
    {0xe.dcf0afdad2e7d9ap-6L, 0xe.f9499c81f0d9651p-72L, 0xf.90039843324f9b9p-4L,
     0x8.082d833096d97dap-69L},
    {0xf.d5776a798abb5d4p-6L, 0x9.debdc7351e8b1afp-71L, 0xf.80aa4fbef750ba8p-4L,
     -0xf.859868d40d60eb8p-69L},
    {0x8.66806779b21acc1p-5L, -0xc.28324f8ad1eeeb9p-70L, 0xf.7058fde0788dfc8p-4L,
     0xb.71fd10f13c9e84ap-73L},
    {0x8.e1beb2635c3b28cp-5L, 0xe.dfc1b9fe8ffc637p-73L, 0xf.5f10a7bb77d3dfap-4L,
     0xc.1da8b5784278328p-72L},
    {0x9.5c6ee21f5a4f915p-5L, 0xa.7133e5b00d466e7p-70L, 0xf.4cd261d3e6c15bbp-4L,
     0xd.a721d618c34abp-70L},
    {0x9.d6894bb4e9ec004p-5L, 0xf.554121e0e69c511p-73L, 0xf.399f500c9e9fd38p-4L,
     -0xa.2cd51b384a8ef12p-69L},
    {0xa.50064d879e90304p-5L, 0xe.e9aec23ab20b082p-70L, 0xf.2578a595224dd2ep-4L,
     0xd.7f45d65f3398ceap-69L},
    {0xa.c8de4fd17acb97cp-5L, 0xe.97587fc195c8a44p-70L, 0xf.105fa4d66b607a6p-4L,
     0xf.a89c084e4a40887p-69L},
    {0xb.4109c51c6bfb44fp-5L, -0x9.202444aace28b31p-72L, 0xe.fa559f5ec3aec3ap-4L,
     0x9.d6066324f145a84p-69L},
    {0xb.b8812abb2109e91p-5L, 0xa.519d68926379761p-70L, 0xe.e35bf5ccac89053p-4L,
     -0xc.9b889232cb16e07p-70L},
    {0xc.2f3d094134a4b15p-5L, -0xf.c592814c7f06b68p-70L, 0xe.cb7417b8d4ee3ffp-4L,
     -0xf.21516fe3156dc38p-70L},
    {0xc.a535f4faa36252cp-5L, 0xc.7b065f02a102847p-70L, 0xe.b29f839f201fd14p-4L,
     -0x8.d90d2fb0dd2b0e2p-69L},
    {0xd.1a648e628664f2ep-5L, 0xe.f1c4af313337712p-70L, 0xe.98dfc6c6be031e6p-4L,
     0xd.d3089cbdd18a75bp-72L},
    {0xd.8ec182990b0b4a4p-5L, -0x9.0b2e67d464eb54ep-70L, 0xe.7e367d2956cfb17p-4L,
     -0x9.2abdc357cc65ff5p-69L},
    {0xe.02458bd8a05191ap-5L, -0xc.c540b02cbf333c8p-76L, 0xe.62a551594b970a7p-4L,
     0xe.162ba83a981c908p-69L},
    {0xe.74e971ea528f6dp-5L, 0xd.d7b494759fd810cp-71L, 0xe.462dfc670d421abp-4L,
     0xf.468564048a3c51bp-70L},
    {0xe.e6a60a994e4d21bp-5L, -0xc.e47a38099865318p-70L, 0xe.28d245c58baef72p-4L,
     0x8.9788caaf000f10ep-70L},
    {0xf.57743a2582f7f44p-5L, -0x9.b43c9b027c8499ap-70L, 0xe.0a94032dbea7ceep-4L,
     -0x8.444c4ba0a0a4cf5p-69L},
    {0xf.c74cf3b55e4b8cfp-5L, -0xd.5ea1a5feb97b4dfp-71L, 0xd.eb7518814a7a932p-4L,
     -0x8.866ee7dec657c76p-69L},
    {0x8.1b149ce34caa5a5p-4L, -0xc.d78397b01594aacp-71L, 0xd.cb7777ac4207051p-4L,
     0xd.1e63c7d6f019d39p-69L},
    {0x8.52010f4f0800521p-4L, 0xd.e2f6375851d4f42p-70L, 0xd.aa9d20860827064p-4L,
     -0x8.6b8fd85ea859b34p-74L},
    {0x8.8868625b4e1dbb2p-4L, 0xc.4cc404cc08949c8p-70L, 0xd.88e820b1526311ep-4L,
     -0xa.a78410fcf9596b2p-70L},
    {0x8.be472f9776d809bp-4L, -0xd.477e8edbc29c299p-72L, 0xd.665a937b4ef2b1fp-4L,
     0xd.aa375adb3114883p-69L},
    {0x8.f39a191b2ba6123p-4L, -0xb.80b617c54b80058p-69L, 0xd.42f6a1b9f0168cep-4L,
     -0xf.ce3d09c3726cfb2p-72L},
    {0x9.285dc9bc45dd9eap-4L, 0xf.40915ef33967106p-70L, 0xd.1ebe81a95ee752ep-4L,
     0x9.144d79a65add246p-69L},
    {0x9.5c8ef544210ec0cp-4L, -0xd.c76c85aabec2f5dp-69L, 0xc.f9b476c897c25c6p-4L,
     -0x8.0315e45819ee2a1p-69L},
    {0x9.902a58a45e27bedp-4L, 0xd.0825684d6cebdaap-69L, 0xc.d3dad1b5328a2e4p-4L,
     0xb.3f327e9ea211034p-69L},
    {0x9.c32cba2b14156efp-4L, 0xa.4ad89f0af32394dp-73L, 0xc.ad33f00658fe5e8p-4L,
     0x8.12ef03ce99a839bp-70L},
    {0x9.f592e9b66a9cf9p-4L, 0xd.478f54782033309p-69L, 0xc.85c23c26ed7b6fp-4L,
     0xa.77aa3623c94b411p-71L},
    {0xa.2759c0e79c35582p-4L, 0xa.4f8656abea80b83p-69L, 0xc.5d882d2ee48030cp-4L,
     0xf.80fa51d303c6901p-69L},
    {0xa.587e23555bb0808p-4L, 0xd.a05738cc59ba526p-69L, 0xc.348846bbd363134p-4L,
     -0xe.003a802c45d8fccp-69L},
    {0xa.88fcfebd9a8dd48p-4L, -0xe.861c48830ede337p-71L, 0xc.0ac518c8b6ae711p-4L,
     -0x8.b90b8228de69d4ap-69L},
    {0xa.b8d34b36acd9872p-4L, 0x8.769a1f632ebf1d7p-71L, 0xb.e0413f84f2a771cp-4L,
     0xc.2928d51197e9b44p-69L},
    {0xa.e7fe0b5fc786b2ep-4L, -0xd.323c52a1d7eb6efp-69L, 0xb.b4ff632a908f73fp-4L,
     -0xf.ab9f18d1899b12cp-70L},
    {0xb.167a4c90d63c424p-4L, 0x9.9ea9276f98477a8p-69L, 0xb.890237d3bb3c285p-4L,
     -0x9.3d6bf58dfd280bep-69L},
    {0xb.44452709a597529p-4L, 0xb.226eca8694b3a22p-73L, 0xb.5c4c7d4f7dae916p-4L,
     -0xa.70f266169cb6ce6p-69L},
    {0xb.715bbe205ef06f2p-4L, -0xe.530aff5aa62ddb6p-69L, 0xb.2ee0fef5c65cf9ap-4L,
     0xf.92e3320e22d00ecp-72L},
    {0xb.9dbb406f52bbedep-4L, -0x9.060db8254421c92p-69L, 0xb.00c2937ab1efa8ep-4L,
     -0xd.687c6f34c0d1734p-69L},
};

// x = k pi/2 + (high + low), |high + low| <= pi/4 (about), and k.
struct Reduced {
    // The remainder as an unevaluated sum. Low carries the bits that do not fit into High and must
    // be passed on to the kernel together with it.
    Extended High, Low;
    // The multiple modulo 4, from 0 to 3. That is enough, since sine and cosine repeat after four
    // quarter turns.
    int Quadrant;
};

// Subtracts the nearest multiple of pi/2 in three steps, largest part first, and keeps what each
// step would lose. It needs |x| up to TrigLimit, which both callers check. For x = 3 the multiple
// is 2, the remainder about -0.14159 and the quadrant 2.
inline Reduced ReduceByPiHalf(Extended x) {
    // For x = 3 the product is about 1.91, which rounds to 2. Negative x gives a negative n.
    const int n = NearestInt(x * TwoOverPi);
    // The argument is already within about pi/4 of zero. Returning it unchanged keeps it exact,
    // with nothing in the low part.
    if (n == 0)
        return {x, 0.0L, 0};
    // k stays below 2^20 in magnitude, and this is the bound on which the exact products below
    // depend.
    const Extended k = static_cast<Extended>(n);
    // The product fits the significand, and it is so close to x that the leading bits cancel and
    // the difference needs no rounding.
    const Extended t = x - k * PiHalf1; // exact
    const Extended b = k * PiHalf2;     // exact
    // This difference may be rounded. When x is close to a multiple of pi/2, t is tiny and b
    // supplies a large share of the result, so the lost part is recovered in the next steps.
    const Extended h = t - b;
    // The rounding error of t - b, exactly (two-sum).
    const Extended bv = h - t;
    // bv is the change that really reached h and av is what remains of t. The two differences in
    // err then add up to the rounding error. By ordinary algebra err would be zero, so compiler
    // options that allow floating-point terms to be rearranged would remove this correction.
    const Extended av = h - bv;
    const Extended err = (t - av) + (-b - bv);
    // Joins the recovered rounding error with the last part of k * pi/2. Both are tiny next to h
    // in the usual case.
    const Extended low = err - k * PiHalf3;
    // Renormalises the pair, so that high is the best single value and low is again small next to
    // it.
    const Extended high = h + low;
    // h - high is what the addition of low changed in h, with the sign turned, so adding low to it
    // leaves just the part that high could not hold. The mask also works for negative n in two's
    // complement: -1 & 3 is 3, and a turn by -pi/2 is the same as one by 3 pi/2.
    return {high, (h - high) + low, n & 3};
}

// sin and cos of r = high + low, |r| <= pi/4 + a little.
struct SinCos {
    // A member that was not asked for through the template flags stays 0 and must not be read as a
    // result.
    Extended Sin, Cos;
};

// The flags are compile-time constants, so the half of the work that a caller does not want is not
// instantiated. Small angles go straight to a polynomial around 0; larger ones are split into a
// table point and a small offset, which keeps the polynomials short. The low part enters both
// paths as a first-order correction.
template <bool WantSin, bool WantCos> inline SinCos KernelSinCos(Extended high, Extended low) {
    // The path is chosen from the high part alone. The low part is far too small to matter for
    // that choice.
    const Extended a = std::fabs(high);
    SinCos out{0.0L, 0.0L};
    // Here the square is below 1/64, so the series falls off quickly and needs no table.
    if (a < TableStart) {
        // The square leaves out low. Its effect is added separately in the final sums, where it
        // counts most.
        const Extended z = high * high;
        if constexpr (WantSin) {
            const Extended z2 = z * z;
            // p is (sin r - r) / r^3, with the series coefficients -1/3!, 1/5!, -1/7! and so on up
            // to 1/13!. The terms are grouped in pairs over z2, so that the pairs can be evaluated
            // independently.
            const Extended p =
                (-0x1.5555555555555556p-3L + z * 0x1.1111111111111112p-7L) +
                z2 * ((-0x1.a01a01a01a01a01ap-13L + z * 0x1.71de3a556c7338fap-19L) +
                      z2 * (-0x1.ae64567f544e38fep-26L + z * 0x1.6124613a86d097cap-33L));
            // The small terms are summed first and high is added last, so a single rounding at
            // full size decides the result. The low part is added with weight 1, as the slope of
            // the sine is close to 1 in this range.
            out.Sin = high + (low + high * z * p);
        }
        if constexpr (WantCos) {
            const Extended z2 = z * z;
            // The cosine series from the fourth power on, divided by r^4: 1/4!, -1/6!, 1/8!,
            // -1/10!, 1/12!. The two leading terms, 1 and -r^2/2, are left to the final sum.
            const Extended q = (0x1.5555555555555556p-5L + z * -0x1.6c16c16c16c16c16p-10L) +
                               z2 * ((0x1.a01a01a01a01a01ap-16L + z * -0x1.27e4fb7789f5c72ep-22L) +
                                     z2 * 0x1.1eed8eff8d897b54p-29L);
            // A shift by low changes the cosine by about -low * sin(high), and sin(high) is close
            // to high here, hence the term high * low. The 1 is added last, so that the small
            // terms keep their bits until the end.
            out.Cos = 1.0L + (-0.5L * z + (z2 * q - high * low));
        }
        return out;
    }
    // r = h + d with h = i / 64 the nearest table point to |r|.
    const int i = NearestInt(a * 64.0L);
    // At this point |high| runs from 0.125 to about pi/4, so i lies between 8 and about 50 and
    // stays inside the 53 rows. An argument reduced less far would read past the table.
    const SinCosEntry& e = SinCosTable[i];
    // The rest works with |r|. The sine is odd, so its sign is put back at the end; the cosine is
    // even and needs no such step.
    const bool negative = high < 0.0L;
    // i / 64 is exact and so is its subtraction from a. With a = -high the low part has to change
    // its sign as well, because |r| is then a - low. For high = -0.3, a * 64 is 19.2, i is 19, and
    // d is 0.3 - 0.296875 = 0.003125 before the low part.
    const Extended d = (a - static_cast<Extended>(i) * 0.015625L) + (negative ? -low : low);
    // |d| is at most about 1/128, so z is at most about 2^-14 and a few series terms suffice for
    // full precision.
    const Extended z = d * d;
    // sin d and cos d - 1.
    const Extended sd = d + d * z *
                                (-0x1.5555555555555556p-3L +
                                 z * (0x1.1111111111111112p-7L + z * -0x1.a01a01a01a01a01ap-13L));
    // Kept as cos d - 1 instead of cos d: the difference is tiny, and adding the 1 here would
    // round off the bits that the final sums need.
    const Extended cm =
        z * (-0.5L + z * (0x1.5555555555555556p-5L +
                          z * (-0x1.6c16c16c16c16c16p-10L + z * 0x1.a01a01a01a01a01ap-16L)));
    if constexpr (WantSin) {
        // The addition theorem sin h cos d + cos h sin d, with cos d written as 1 + cm. The
        // table's SinHigh is then the one large term and is added last, while SinLow joins the
        // small ones. CosLow is left out because its product with sd is negligible.
        const Extended s = e.SinHigh + (e.SinLow + e.CosHigh * sd + e.SinHigh * cm);
        // Restores the sign dropped when the calculation switched to |r|.
        out.Sin = negative ? -s : s;
    }
    // The matching theorem cos h cos d - sin h sin d, summed in the same order with CosHigh last.
    // Since the cosine is even, the value also holds for negative r.
    if constexpr (WantCos)
        out.Cos = e.CosHigh + (e.CosLow - e.SinHigh * sd + e.CosHigh * cm);
    return out;
}

} // namespace

// Takes effect for all threads, on every call that reads the switch after the store. A call
// already past its check finishes with the method it chose.
void SetLibraryElementary(bool library) { LibraryOnly.store(library, std::memory_order_relaxed); }
// Reports the switch alone; even when it is false, arguments outside the kernels' ranges still go
// to the run-time library.
bool LibraryElementary() { return UseLibrary(); }

// Writes e^x as 2^q * 2^(j/64) * e^r, where k = 64 q + j is the whole number nearest to 64 x / ln
// 2. For x = 1 the quotient is about 92.33, so k = 92, q = 1 and j = 28. The remainder r is about
// 0.0036, and 2 * 1.35426 * 1.00361 gives 2.71828.
Extended ElementaryExp(Extended x) {
    // The negated comparison is deliberate in effect: any comparison with NaN is false, so NaN
    // takes this branch together with the infinities and the arguments beyond the limit. Rewriting
    // it as a plain "greater than" would let NaN reach NearestInt.
    if (!(std::fabs(x) <= ExpLimit) || UseLibrary()) [[unlikely]]
        return std::exp(x);
    // |k| stays at about 1048343 or less, below the 2^21 that the exact product with Ln2By64High
    // requires.
    const int k = NearestInt(x * SixtyFourOverLn2);
    // The extended type represents every int exactly, so the conversion loses nothing.
    const Extended kd = static_cast<Extended>(k);
    // The order matters. The exact product is taken off first and cancels the leading digits of x;
    // the small product then supplies the missing bits. With a single rounded constant, its error
    // would be multiplied by k and show up in r.
    const Extended r = (x - kd * Ln2By64High) - kd * Ln2By64Low;
    // e^r - 1, |r| <= ln 2 / 128 (Taylor to r^7; the next term is below 2^-75).
    // (Estrin's scheme: the x87 unit overlaps the independent products)
    const Extended r2 = r * r;
    // p is e^r - 1, which is small, so that the table value can be added to its product with p
    // without losing low bits.
    const Extended p =
        r + r2 * ((0.5L + r * 0x1.5555555555555556p-3L) +
                  r2 * ((0x1.5555555555555556p-5L + r * 0x1.1111111111111112p-7L) +
                        r2 * (0x1.6c16c16c16c16c16p-10L + r * 0x1.a01a01a01a01a01ap-13L)));
    // The mask and the shift by 6 below split k consistently for negative values too: k = -1 gives
    // row 63 and exponent -1, and -64 + 63 is -1 again.
    const ExtendedPair& t = ExpTable[k & 63];
    // Computes T + T * p for the table value T, with the large High added last. The rounded sum
    // High + Low is good enough inside the product, because its error is scaled down by the small
    // p.
    const Extended m = t.High + (t.Low + (t.High + t.Low) * p);
    // Within ExpLimit the exponent runs from -16381 to 16380, so PowerOfTwo is inside its range.
    // The product is still a normal number, so the scaling adds no further rounding.
    return m * PowerOfTwo(k >> 6);
}

// Splits x into 2^e * m and m into a table point and a ratio 1 + r close to 1, then adds e ln 2,
// the table's logarithm and ln(1 + r). For x = 10, e = 3, m = 1.25 and j = 64, where Inverse is
// 0.798828. Then r is about -0.001465, and 2.079442 + 0.224609 - 0.001466 gives 2.302585.
Extended ElementaryLn(Extended x) {
    // Lets through positive normal numbers up to the largest finite one. Zero, subnormal and
    // negative values, infinity and NaN go to the run-time library. The bit handling below depends
    // on this: the sign bit is clear and the leading significand bit is set.
    if (!(x >= 0x1p-16382L && x <= 0x1.fffffffffffffffep16383L) || UseLibrary()) [[unlikely]]
        return std::log(x);
    // Taking the number apart by its bits gives exponent and significand exactly, without a
    // division or a library call.
    const ExtendedBits bits = BitsOf(x);
    // With the sign bit known to be clear, the field is just the biased exponent.
    int e = static_cast<int>(bits.SignExponent) - 16383;
    // The shift leaves nine bits, the explicit leading 1 and the first eight fraction bits, and
    // the mask drops the leading 1. For 1.25 the fraction 0.25 gives row 64.
    const unsigned j = static_cast<unsigned>(bits.Significand >> 55) & 0xffU;
    // m in [1, 2) as two parts: 54 significant bits and the last ten.
    // (converted from signed integers: the x87 unit has no unsigned load)
    const auto highBits =
        static_cast<std::int64_t>((bits.Significand & ~std::uint64_t{0x3ff}) >> 1);
    // The ten low bits were cleared before the halving shift, so that shift loses nothing and
    // keeps the value positive as a signed integer. The factor 2^-62 instead of 2^-63 makes up for
    // it.
    Extended mHigh = static_cast<Extended>(highBits) * 0x1p-62L;
    // Splitting off these ten bits leaves at most 54 in mHigh. With the 10-bit Inverse their
    // product then fits the 64-bit significand.
    Extended mLow = static_cast<Extended>(static_cast<int>(bits.Significand & 0x3ffU)) * 0x1p-63L;
    // From m = 1.5 on, m / 2 is used with the next exponent. For x just below 1 this gives e = 0
    // with a table logarithm near 0. Without it, -ln 2 and a logarithm near ln 2 would cancel and
    // leave a result with few correct bits.
    if (j >= 128) {
        // Halving changes just the exponent, so both parts stay exact.
        mHigh *= 0.5L;
        mLow *= 0.5L;
        ++e;
    }
    // j was taken before the halving, which fits the table: its second half is laid out for m / 2.
    const LnEntry& c = LnTable[j];
    // r = m / c - 1 = r1 + r2, both exact.
    const Extended r1 = mHigh * c.Inverse - 1.0L;
    // Ten bits times ten bits, so the product cannot be rounded.
    const Extended r2 = mLow * c.Inverse;
    // This sum may be rounded, so it serves the series alone. The final sum uses r1 and r2
    // separately, because an error in the linear term would go straight into the result.
    const Extended r = r1 + r2;
    // ln(1 + r) - r, |r| < 2^-8 (Taylor to r^9).
    const Extended rr = r * r;
    // The series of ln(1 + r) without its linear term: -r^2/2, r^3/3, -r^4/4 and so on up to
    // r^9/9, grouped in pairs over rr.
    const Extended q =
        rr * ((-0.5L + r * 0x1.5555555555555556p-2L) +
              rr * ((-0.25L + r * 0x1.999999999999999ap-3L) +
                    rr * ((-0x1.5555555555555556p-3L + r * 0x1.2492492492492492p-3L) +
                          rr * (-0.125L + r * 0x1.c71c71c71c71c71cp-4L))));
    // After the possible increment, e lies between -16382 and 16384.
    const Extended ed = static_cast<Extended>(e);
    // Both terms are multiples of 2^-48 and the sum stays below 2^14 in magnitude, so 62 bits are
    // enough to hold it.
    const Extended a = ed * Ln2High + c.LogHigh; // exact
    // The two largest parts are added first; the next step recovers what this addition rounds off.
    const Extended s = a + r1;
    // As in ReduceByPiHalf, this depends on the compiler keeping the order of the operations. When
    // a is 0, s equals r1 and the error is 0.
    const Extended err = (a - s) + r1; // exact: |a| >= |r1| or a = 0
    // The corrections are gathered from the smallest upwards and s is added last. For x = 1 every
    // term is zero, so the result is exactly 0.
    return s + (err + (r2 + (q + (c.LogLow + ed * Ln2Low))));
}

// Reduces x to a remainder r near zero and a quadrant, then takes sin r or cos r with the sign
// that quadrant needs. For x = 3 the quadrant is 2 and r about -0.14159, so the result is
// -sin(-0.14159), about 0.14112.
Extended ElementarySin(Extended x) {
    const Extended a = std::fabs(x);
    // As in ElementaryExp, the negated test also catches NaN. Beyond TrigLimit the products in
    // ReduceByPiHalf could exceed 64 bits and lose their exactness.
    if (!(a <= TrigLimit) || UseLibrary()) [[unlikely]]
        return std::sin(x);
    // The next series term, x^3/6, is less than 2^-68 of x here and cannot change the rounded
    // result. Returning x itself also keeps the sign of a negative zero.
    if (a < TinyAngle)
        return x;
    const Reduced r = ReduceByPiHalf(x);
    // After an even number of quarter turns the sine is the sine of the remainder, up to its sign.
    if ((r.Quadrant & 1) == 0) {
        const Extended s = KernelSinCos<true, false>(r.High, r.Low).Sin;
        // Half a turn reverses the sign: sin(r + pi) = -sin r.
        return r.Quadrant == 0 ? s : -s;
    }
    // After an odd number of quarter turns the sine becomes a cosine: sin(r + pi/2) = cos r.
    const Extended c = KernelSinCos<false, true>(r.High, r.Low).Cos;
    // In quadrant 3 the sign turns. For x = -1 the multiple is -1, the quadrant 3 and r about
    // 0.5708, so the result is -cos(0.5708), about -0.84147.
    return r.Quadrant == 1 ? c : -c;
}

// Follows the same path as ElementarySin with the roles of the two functions exchanged. For x = 2
// the quadrant is 1 and r about 0.4292, so the result is -sin(0.4292), about -0.41615.
Extended ElementaryCos(Extended x) {
    const Extended a = std::fabs(x);
    if (!(a <= TrigLimit) || UseLibrary()) [[unlikely]]
        return std::cos(x);
    // x^2/2 is below 2^-67 here, too small to move the result away from 1.
    if (a < TinyAngle)
        return 1.0L;
    const Reduced r = ReduceByPiHalf(x);
    if ((r.Quadrant & 1) == 0) {
        const Extended c = KernelSinCos<false, true>(r.High, r.Low).Cos;
        // In quadrant 2 the cosine is reversed, as cos(r + pi) = -cos r.
        return r.Quadrant == 0 ? c : -c;
    }
    const Extended s = KernelSinCos<true, false>(r.High, r.Low).Sin;
    // The signs are opposite to those in ElementarySin: cos(r + pi/2) = -sin r, while cos(r + 3
    // pi/2) = sin r.
    return r.Quadrant == 1 ? -s : s;
}

} // namespace kalmor
