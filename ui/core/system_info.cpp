// System readings for the about box: free memory, memory load and processor speed from /proc.
#include "ui/core/system_info.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <utility>

namespace kalmor {

namespace {

// Turns the text of two /proc files into numbers. Refresh reads both files and hands their text to
// the static parsers, which look up single lines through FieldValue. A file that cannot be opened
// yields empty text, in which no key is found, so failure travels as -1 from here to the getters.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The number after the colon of the line that starts with key, or -1.
double FieldValue(std::string_view text, std::string_view key) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.substr(0, key.size()) != key)
            continue;
        const std::size_t colon = line.find(':', key.size());
        // Only blanks may stand between key and colon, so a longer name that begins with the key
        // is passed over. The first line that fits decides, which for cpuinfo is the first
        // processor.
        if (colon == std::string_view::npos || line.find_first_not_of(" \t", key.size()) != colon)
            continue;
        const std::size_t start = line.find_first_not_of(" \t", colon + 1);
        if (start == std::string_view::npos)
            return -1;
        double value = -1;
        const auto [ptr, ec] =
            std::from_chars(line.data() + start, line.data() + line.size(), value);
        (void)ptr;
        return ec == std::errc() ? value : -1;
    }
    return -1;
}

} // namespace

TSystem::TSystem(std::string meminfo_path, std::string cpuinfo_path)
    : MemInfoPath_(std::move(meminfo_path)), CpuInfoPath_(std::move(cpuinfo_path)) {
    Refresh();
}

void TSystem::Refresh() {
    ParseMemInfo(ReadFile(MemInfoPath_), FreeMemory_, MemoryLoad_);
    CpuSpeed_ = ParseCpuMhz(ReadFile(CpuInfoPath_));
}

void TSystem::ParseMemInfo(std::string_view text, std::int64_t& free_bytes, int& load) {
    const double total_kb = FieldValue(text, "MemTotal");
    double available_kb = FieldValue(text, "MemAvailable");
    // Falls back to MemFree where the text has no usable MemAvailable line.
    if (available_kb < 0)
        available_kb = FieldValue(text, "MemFree");
    free_bytes = available_kb < 0 ? NotAvailable : static_cast<std::int64_t>(available_kb) * 1024;
    // The load needs both values and a sensible ratio; free_bytes keeps its reading even when the
    // load has none.
    if (total_kb <= 0 || available_kb < 0 || available_kb > total_kb) {
        load = NotAvailable;
        return;
    }
    // Adding 0.5 rounds to the nearest percent: 8000 total and 3000 available give 62.5, shown as
    // 63.
    load = static_cast<int>((total_kb - available_kb) * 100.0 / total_kb + 0.5);
}

double TSystem::ParseCpuMhz(std::string_view text) { return FieldValue(text, "cpu MHz"); }

} // namespace kalmor
