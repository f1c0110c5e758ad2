// The accuracy of the elementary kernels against MPFR, beside the run-time library's: the
// largest error in units of the last place (ulp) and how many results are not correctly
// rounded, over random points of each function's whole range.
//   elementary_accuracy [POINTS_PER_FUNCTION [THREADS]]   (default 10^7 and 4)
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "engine/platform/elementary_kernels.h"

namespace {

using kalmor::Extended;

// The tally of one implementation over a share of the points. Each thread fills one for our kernel
// and one for the library, and Measure merges them once the threads have ended.
struct Errors {
    double MaxUlp = 0.0;
    Extended WorstX = 0.0L;
    std::uint64_t Misrounded = 0;
    // WorstX changes only together with MaxUlp, so it stays the argument that gave that error. On
    // a tie the earlier one is kept.
    void Merge(const Errors& o) {
        if (o.MaxUlp > MaxUlp) {
            MaxUlp = o.MaxUlp;
            WorstX = o.WorstX;
        }
        Misrounded += o.Misrounded;
    }
};

using Reference = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using Sampler = std::function<Extended(std::mt19937_64&)>;

// Exact, Ours and Library must compute the same function, since all three get the same argument.
// The points are split evenly among the Ranges.
struct Function {
    const char* Name;
    Reference Exact;
    Extended (*Ours)(Extended);
    Extended (*Library)(Extended);
    std::vector<std::pair<const char*, Sampler>> Ranges;
};

// |y - exact| in ulp of the exact value (64-bit significand).
double UlpError(Extended y, mpfr_t exact, mpfr_t scratch) {
    // Zero has no exponent to scale by, so it is settled apart: where the exact value is 0, as for
    // ln(1), a result other than 0 counts as a huge error.
    if (mpfr_zero_p(exact))
        return y == 0.0L ? 0.0 : 1e30;
    mpfr_set_ld(scratch, y, MPFR_RNDN);
    mpfr_sub(scratch, scratch, exact, MPFR_RNDN);
    const long e = mpfr_get_exp(exact); // exact = 0.1xxx * 2^e
    // An exact value in [2^(e-1), 2^e) has an ulp of 2^(e-64). For exact = 1, e is 1 and the ulp
    // 2^-63, so y = 1 + 2^-63 gives 2^-63 * 2^63 = 1.
    mpfr_mul_2si(scratch, scratch, 64 - e, MPFR_RNDN);
    return std::fabs(mpfr_get_d(scratch, MPFR_RNDN));
}

Extended Uniform(std::mt19937_64& g, Extended lo, Extended hi) {
    // The 63 random bits fit a 64-bit significand, so u is exact and stays below 1.
    const Extended u = static_cast<Extended>(g() >> 1) * 0x1p-63L;
    return lo + (hi - lo) * u;
}

// |x| log-uniform over [2^lo, 2^hi], random sign when signed.
Extended LogUniform(std::mt19937_64& g, int lo, int hi, bool sign) {
    const Extended e = Uniform(g, static_cast<Extended>(lo), static_cast<Extended>(hi));
    // This x only picks the power of two; its significand is replaced below by 64 random bits with
    // the top one set, a value in [0.5, 1). For e = 3.7, x is about 13, ilogb gives 3 and the
    // result lies in [8, 16).
    Extended x = std::exp2(e);
    // full random significand
    x = std::ldexp(static_cast<Extended>(g() | 0x8000000000000000ULL) * 0x1p-64L,
                   std::ilogb(x) + 1);
    return sign && (g() & 1) ? -x : x;
}

// Prints one table row per range. Thread t alone writes ours[t] and library[t], so no lock is
// needed, and the workers may refer to f and sample because they are joined within the same pass
// of the loop.
void Measure(const Function& f, std::uint64_t points, unsigned threads) {
    for (const auto& [rangeName, sample] : f.Ranges) {
        std::vector<Errors> ours(threads), library(threads);
        std::vector<std::thread> workers;
        // The divisions drop remainders: 10^7 points over 3 ranges and 4 threads give 833333 per
        // thread, and the row then shows the 3333332 points really measured.
        const std::uint64_t share = points / f.Ranges.size() / threads;
        for (unsigned t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                // The seed depends on the thread number and the text of the range name, so a rerun
                // with as many threads takes the same points, and sin and cos share theirs where
                // the range names agree.
                std::mt19937_64 g(12345 + 977 * t + std::hash<std::string_view>{}(rangeName));
                mpfr_t x, exact, scratch, rounded;
                // 160 bits hold a 64-bit argument exactly and give the reference 96 bits more than
                // the results it judges.
                mpfr_inits2(160, x, exact, scratch, nullptr);
                mpfr_init2(rounded, 64);
                for (std::uint64_t i = 0; i < share; ++i) {
                    const Extended v = sample(g);
                    mpfr_set_ld(x, v, MPFR_RNDN);
                    f.Exact(exact, x, MPFR_RNDN);
                    // The reference rounded to 64 bits is the correctly rounded result that both
                    // implementations are compared with below.
                    mpfr_set(rounded, exact, MPFR_RNDN);
                    const Extended correct = mpfr_get_ld(rounded, MPFR_RNDN);
                    const Extended a = f.Ours(v);
                    const Extended b = f.Library(v);
                    const double ea = UlpError(a, exact, scratch);
                    const double eb = UlpError(b, exact, scratch);
                    if (ea > ours[t].MaxUlp) {
                        ours[t].MaxUlp = ea;
                        ours[t].WorstX = v;
                    }
                    if (eb > library[t].MaxUlp) {
                        library[t].MaxUlp = eb;
                        library[t].WorstX = v;
                    }
                    // The comparison adds 0 or 1. A NaN result is counted here, while it leaves
                    // MaxUlp alone because a comparison with NaN is false.
                    ours[t].Misrounded += a != correct;
                    library[t].Misrounded += b != correct;
                }
                mpfr_clears(x, exact, scratch, rounded, nullptr);
            });
        }
        // The tallies may be read only after every worker has ended.
        for (auto& w : workers)
            w.join();
        Errors o, l;
        for (unsigned t = 0; t < threads; ++t) {
            o.Merge(ours[t]);
            l.Merge(library[t]);
        }
        const double n = static_cast<double>(share * threads);
        std::printf("| %s | %s | %.0f | %.4f | %.4f%% | %.4f | %.4f%% | %La |\n", f.Name, rangeName,
                    n, o.MaxUlp, 100.0 * static_cast<double>(o.Misrounded) / n, l.MaxUlp,
                    100.0 * static_cast<double>(l.Misrounded) / n, o.WorstX);
        std::fflush(stdout);
    }
}

// std::sin and the others are overloaded; these wrappers fix the Extended version and give the
// table plain function pointers.
Extended LibSin(Extended x) { return std::sin(x); }
Extended LibCos(Extended x) { return std::cos(x); }
Extended LibExp(Extended x) { return std::exp(x); }
Extended LibLn(Extended x) { return std::log(x); }

} // namespace

int main(int argc, char** argv) {
    // The count must be written in digits: reading stops at the first other character, so 1e7
    // would count as 1.
    const std::uint64_t points = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10'000'000;
    const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 4;
    const Extended pi = 3.14159265358979323846264338327950288L;
    // The exp arguments stay between about -11355.1 and 11356.5, the logarithms of the smallest
    // normal and the largest long double, so no exact result overflows or loses bits as a
    // subnormal.
    const std::vector<Function> functions = {
        {"sin",
         mpfr_sin,
         kalmor::ElementarySin,
         LibSin,
         {{"[-pi, pi]", [=](auto& g) { return Uniform(g, -pi, pi); }},
          {"[-1000, 1000]", [](auto& g) { return Uniform(g, -1000.0L, 1000.0L); }},
          {"abs(x) in [2^-40, 2^22]", [](auto& g) { return LogUniform(g, -40, 22, true); }}}},
        {"cos",
         mpfr_cos,
         kalmor::ElementaryCos,
         LibCos,
         {{"[-pi, pi]", [=](auto& g) { return Uniform(g, -pi, pi); }},
          {"[-1000, 1000]", [](auto& g) { return Uniform(g, -1000.0L, 1000.0L); }},
          {"abs(x) in [2^-40, 2^22]", [](auto& g) { return LogUniform(g, -40, 22, true); }}}},
        {"exp",
         mpfr_exp,
         kalmor::ElementaryExp,
         LibExp,
         {{"[-11350, 11355]", [](auto& g) { return Uniform(g, -11350.0L, 11355.0L); }},
          {"[-20, 20]", [](auto& g) { return Uniform(g, -20.0L, 20.0L); }},
          {"abs(x) in [2^-70, 2^4]", [](auto& g) { return LogUniform(g, -70, 4, true); }}}},
        {"ln",
         mpfr_log,
         kalmor::ElementaryLn,
         LibLn,
         {{"x in [2^-16445, 2^16384]", [](auto& g) { return LogUniform(g, -16440, 16383, false); }},
          {"[0.5, 2]", [](auto& g) { return Uniform(g, 0.5L, 2.0L); }},
          {"1 +- 2^-20", [](auto& g) { return Uniform(g, 1.0L - 0x1p-20L, 1.0L + 0x1p-20L); }}}},
    };
    std::printf("| function | range | points | ours: max ulp | ours: not correctly rounded | "
                "library: max ulp | library: not correctly rounded | our worst x |\n"
                "|---|---|---:|---:|---:|---:|---:|---|\n");
    for (const Function& f : functions)
        Measure(f, points, threads);
}
