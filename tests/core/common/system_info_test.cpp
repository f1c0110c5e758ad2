// Tests of the readers of the system's memory and processor files.
#include "ui/core/common/system_info.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kalmor {
namespace {

// Both results come back through references: the free memory in bytes, the load as the percentage
// in use. With 1000 kB in total and 250 available, that is 250 * 1024 = 256000 and 75.
TEST(SystemInfoTest, ParsesMemInfo) {
    struct Case {
        const char* text;
        std::int64_t free_bytes;
        int load;
        const char* why;
    };
    // "MemTotalX" shows that a key must match in full: it is not taken for the total, so the load
    // stays unknown while the free memory is still read.
    const Case cases[] = {
        {"MemTotal:       1000 kB\nMemFree:          100 kB\nMemAvailable:     250 kB\n", 256000,
         75, "MemAvailable wins over MemFree"},
        {"MemTotal: 1000 kB\nMemFree: 400 kB\n", 409600, 60, "old kernels: MemFree"},
        {"MemTotalX: 5 kB\nMemAvailable: 10 kB\n", 10240, -1, "no total: no load"},
        {"", -1, -1, "unreadable file"},
    };
    for (const Case& c : cases) {
        // Starting from 0 and not from -1 proves that the parser itself writes the -1 for a value
        // it cannot find.
        std::int64_t free_bytes = 0;
        int load = 0;
        TSystem::ParseMemInfo(c.text, free_bytes, load);
        EXPECT_EQ(free_bytes, c.free_bytes) << c.why;
        EXPECT_EQ(load, c.load) << c.why;
    }
}

TEST(SystemInfoTest, ParsesCpuSpeed) {
    struct Case {
        const char* text;
        double mhz;
        const char* why;
    };
    // The second clock of 1.0 is there to show that later processors do not overwrite the first.
    // Absent and unreadable clocks both give -1.
    const Case cases[] = {
        {"processor\t: 0\ncpu MHz\t\t: 2400.125\ncpu MHz\t\t: 1.0\n", 2400.125, "first processor"},
        {"processor\t: 0\nBogoMIPS\t: 50.00\n", -1, "no clock on this machine"},
        {"cpu MHz\t\t: fast\n", -1, "not a number"},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TSystem::ParseCpuMhz(c.text), c.mhz) << c.why;
}

// The total is turned from kB into bytes, 1000 * 1024 = 1024000. A text without that key gives the
// NotAvailable constant, and an unknown model the empty string.
TEST(SystemInfoTest, ParsesTotalMemoryAndProcessorModel) {
    EXPECT_EQ(TSystem::ParseMemTotal("MemTotal:       1000 kB\nMemFree: 1 kB\n"), 1024000);
    EXPECT_EQ(TSystem::ParseMemTotal("MemFree: 1 kB\n"), TSystem::NotAvailable);
    struct Case {
        const char* text;
        const char* model;
        const char* why;
    };
    const Case cases[] = {
        {"processor\t: 0\nmodel name\t: Example CPU @ 2.40GHz\nmodel name\t: other\n",
         "Example CPU @ 2.40GHz", "x86: the first processor's"},
        {"processor\t: 0\nBogoMIPS\t: 50.00\nModel\t\t: Example Board Rev 1.1\n",
         "Example Board Rev 1.1", "ARM: the board"},
        {"processor\t: 0\n", "", "nothing known"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TSystem::ParseCpuModel(c.text), c.model) << c.why;
}

} // namespace
} // namespace kalmor
