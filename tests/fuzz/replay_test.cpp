// Replays the committed fuzz corpus of one target through its entry point in the test build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/tree/node_count.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace kalmor {
namespace {

std::vector<std::filesystem::path> CorpusFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(KALMOR_FUZZ_CORPUS))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Each input runs as the fuzzer would run it; a broken invariant aborts with its message, and
// the name of the input is printed first so that the failing file is known.
TEST(FuzzReplay, EveryCorpusInputKeepsItsInvariants) {
    const auto files = CorpusFiles();
    ASSERT_FALSE(files.empty()) << "no corpus in " << KALMOR_FUZZ_CORPUS;
    const int nodesBefore = NodeCount();
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
        std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
        std::fprintf(stderr, "replay %s\n", file.filename().c_str());
        LLVMFuzzerTestOneInput(data.data(), data.size());
        EXPECT_EQ(NodeCount(), nodesBefore) << file;
    }
}

} // namespace
} // namespace kalmor
