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
    // Written piecewise, not with "%.*s": an empty view may hold a null pointer.
    auto write = [](std::string_view text) {
        if (!text.empty())
            std::fwrite(text.data(), 1, text.size(), stderr);
    };
    write("broken invariant: ");
    write(what);
    write("\n  [");
    write(detail);
    write("]\n");
    std::fflush(stderr);
    std::abort();
}

} // namespace kalmor
