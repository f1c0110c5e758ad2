// Prints the constants and tables of engine/platform/elementary_kernels.cpp, computed with MPFR.
// Build and run: g++ -O2 scripts/elementary_tables.cpp -lmpfr -lgmp -o /tmp/t && /tmp/t
#include <cstdio>
#include <mpfr.h>

namespace {

// Computes constants and tables in 256-bit MPFR arithmetic and prints them as hexadecimal long
// doubles. Most values are split into a rounded high part and the remainder, so that the printed
// parts together hold more bits than one long double. Rounded splits by significant bits,
// RoundedToMultiple at a fixed binary place; both leave the remainder in rest. main reuses the
// same few variables throughout, so a remainder has to be printed or split again before the next
// call overwrites it.
constexpr mpfr_prec_t Wide = 256;

// v rounded to bits significant bits, printed; rest (if given) gets v minus the printed value.
long double Rounded(mpfr_t v, int bits, mpfr_t rest) {
    mpfr_t r;
    // The precision of r does the rounding: mpfr_set keeps just bits bits of v.
    mpfr_init2(r, bits);
    mpfr_set(r, v, MPFR_RNDN);
    const long double out = mpfr_get_ld(r, MPFR_RNDN);
    if (rest != nullptr)
        mpfr_sub(rest, v, r, MPFR_RNDN);
    mpfr_clear(r);
    return out;
}

// v rounded to a multiple of 2^exponent.
long double RoundedToMultiple(mpfr_t v, int exponent, mpfr_t rest) {
    mpfr_t r;
    mpfr_init2(r, Wide);
    // Shifts the wanted place to the units, rounds to an integer and shifts back; with exponent
    // -48, ln 2 becomes an integer of 48 bits.
    mpfr_mul_2si(r, v, -exponent, MPFR_RNDN);
    mpfr_rint(r, r, MPFR_RNDN);
    mpfr_mul_2si(r, r, exponent, MPFR_RNDN);
    const long double out = mpfr_get_ld(r, MPFR_RNDN);
    mpfr_sub(rest, v, r, MPFR_RNDN);
    mpfr_clear(r);
    return out;
}

void PrintSplit(const char* name, mpfr_t v, int bits) {
    mpfr_t rest, rest2;
    mpfr_inits2(Wide, rest, rest2, nullptr);
    // Stands before the printf because the evaluation order of arguments is not fixed and rest
    // must be written before it is read.
    const long double hi = Rounded(v, bits, rest);
    std::printf("%s hi %La lo %La\n", name, hi, mpfr_get_ld(rest, MPFR_RNDN));
    mpfr_clears(rest, rest2, nullptr);
}

} // namespace

int main() {
    mpfr_t pi2, t, rest, rest2, ln2;
    mpfr_inits2(Wide, pi2, t, rest, rest2, ln2, nullptr);
    mpfr_const_pi(pi2, MPFR_RNDN);
    mpfr_div_2ui(pi2, pi2, 1, MPFR_RNDN);
    // pi/2 in three parts of 44, 44 and 64 bits.
    const long double p1 = Rounded(pi2, 44, rest);
    // Splits the remainder of the first part, so p2 continues where the bits of p1 end.
    const long double p2 = Rounded(rest, 44, rest2);
    std::printf("PiHalf1 %La\nPiHalf2 %La\nPiHalf3 %La\n", p1, p2, mpfr_get_ld(rest2, MPFR_RNDN));
    mpfr_ui_div(t, 1, pi2, MPFR_RNDN);
    std::printf("TwoOverPi %La\n", mpfr_get_ld(t, MPFR_RNDN));

    mpfr_const_log2(ln2, MPFR_RNDN);
    mpfr_div_2ui(t, ln2, 6, MPFR_RNDN);
    PrintSplit("Ln2By64 (43 bits)", t, 43);
    mpfr_ui_div(t, 64, ln2, MPFR_RNDN);
    std::printf("SixtyFourOverLn2 %La\n", mpfr_get_ld(t, MPFR_RNDN));
    {
        const long double hi = RoundedToMultiple(ln2, -48, rest);
        std::printf("Ln2 hi %La lo %La\n", hi, mpfr_get_ld(rest, MPFR_RNDN));
    }

    std::printf("// 2^(j/64): hi, lo\n");
    for (int j = 0; j < 64; ++j) {
        mpfr_set_si(t, j, MPFR_RNDN);
        mpfr_div_ui(t, t, 64, MPFR_RNDN);
        mpfr_exp2(t, t, MPFR_RNDN);
        const long double hi = Rounded(t, 64, rest);
        std::printf("    {%La, %La},\n", hi, mpfr_get_ld(rest, MPFR_RNDN));
    }

    std::printf("// ln: invc, -ln(invc) hi (multiple of 2^-48), lo\n");
    for (int j = 0; j < 256; ++j) {
        // The middle of the j-th of 256 equal steps in [1, 2). From j = 128 on it is halved, so
        // 1.50195 becomes 0.75098 and the middles lie between 0.75 and 1.5.
        mpfr_set_si(t, 2 * j + 1, MPFR_RNDN);
        mpfr_div_ui(t, t, 512, MPFR_RNDN);
        mpfr_add_ui(t, t, 1, MPFR_RNDN);
        if (j >= 128)
            mpfr_div_2ui(t, t, 1, MPFR_RNDN);
        mpfr_ui_div(t, 1, t, MPFR_RNDN);
        // The two steps that touch 1 get the factor 1, which makes their logarithm zero.
        if (j == 0 || j == 255)
            mpfr_set_ui(t, 1, MPFR_RNDN);
        mpfr_t inv;
        mpfr_init2(inv, 10);
        mpfr_set(inv, t, MPFR_RNDN);
        // The logarithm is taken of the 10-bit factor that gets printed, not of the unrounded
        // reciprocal; otherwise the table's columns would not belong together.
        mpfr_set(t, inv, MPFR_RNDN);
        const long double invc = mpfr_get_ld(inv, MPFR_RNDN);
        mpfr_clear(inv);
        mpfr_log(t, t, MPFR_RNDN);
        mpfr_neg(t, t, MPFR_RNDN);
        const long double hi = RoundedToMultiple(t, -48, rest);
        std::printf("    {%La, %La, %La},\n", invc, hi, mpfr_get_ld(rest, MPFR_RNDN));
    }

    std::printf("// sin, cos of i/64: sin hi, sin lo, cos hi, cos lo\n");
    // 52/64 = 0.8125 is the first step above pi/4, about 0.7854.
    for (int i = 0; i <= 52; ++i) {
        mpfr_set_si(t, i, MPFR_RNDN);
        mpfr_div_ui(t, t, 64, MPFR_RNDN);
        mpfr_t s, c;
        mpfr_inits2(Wide, s, c, nullptr);
        mpfr_sin_cos(s, c, t, MPFR_RNDN);
        const long double sh = Rounded(s, 64, rest);
        const long double ch = Rounded(c, 64, rest2);
        std::printf("    {%La, %La, %La, %La},\n", sh, mpfr_get_ld(rest, MPFR_RNDN), ch,
                    mpfr_get_ld(rest2, MPFR_RNDN));
        mpfr_clears(s, c, nullptr);
    }
    mpfr_clears(pi2, t, rest, rest2, ln2, nullptr);
}
