// The main of the benchmark programs: each program's RegisterAll registers its benchmarks.
#include <benchmark/benchmark.h>

namespace kalmor {
void RegisterAll();
} // namespace kalmor

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kalmor::RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
