// Invariant checks of the fuzz targets: a broken invariant aborts, so the fuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace kalmor {

// Stops the run with what went wrong when ok is false.
inline void FuzzRequire(bool ok, std::string_view what, std::string_view detail = {}) {
    if (ok)
        return;
    std::fprintf(stderr, "broken invariant: %.*s\n  [%.*s]\n", static_cast<int>(what.size()),
                 what.data(), static_cast<int>(detail.size()), detail.data());
    std::fflush(stderr);
    std::abort();
}

} // namespace kalmor
