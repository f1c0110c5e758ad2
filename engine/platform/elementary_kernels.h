// The elementary kernels of the extended type: sine, cosine, exponential and natural
// logarithm, more accurate than the run-time library's and faster (sine and cosine about
// twice). Each returns what the run-time library returns for arguments outside its ranges
// (infinities, NaN, |x| > 2^20 for sine and cosine, results outside the normal range), so the
// callers' checks stay the same.
#pragma once

#include "engine/platform/extended.h"

namespace kalmor {

Extended ElementarySin(Extended x);
Extended ElementaryCos(Extended x);
Extended ElementaryExp(Extended x);
Extended ElementaryLn(Extended x);

// Process-wide: true sends every kernel to the run-time library (for the benchmarks and
// accuracy tools, which compare the two in one run). Off by default.
void SetLibraryElementary(bool library);
bool LibraryElementary();

} // namespace kalmor
