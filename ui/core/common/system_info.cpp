// System readings for the about box: memory, its load, the processor and its speed from /proc.
#include "ui/core/common/system_info.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

namespace kalmor {

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text after the colon of the first line that starts with key and a colon; nothing when
// there is no such line.
std::optional<std::string_view> FieldText(std::string_view text, std::string_view key) {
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
        if (colon == std::string_view::npos || line.find_first_not_of(" \t", key.size()) != colon)
            continue;
        const std::size_t start = line.find_first_not_of(" \t", colon + 1);
        return start == std::string_view::npos ? std::string_view() : line.substr(start);
    }
    return std::nullopt;
}

// The number after the colon of the line that starts with key, or -1.
double FieldValue(std::string_view text, std::string_view key) {
    const std::optional<std::string_view> field = FieldText(text, key);
    if (!field || field->empty())
        return -1;
    double value = -1;
    const auto [ptr, ec] = std::from_chars(field->data(), field->data() + field->size(), value);
    (void)ptr;
    return ec == std::errc() ? value : -1;
}

} // namespace

TSystem::TSystem(std::string meminfo_path, std::string cpuinfo_path)
    : MemInfoPath_(std::move(meminfo_path)), CpuInfoPath_(std::move(cpuinfo_path)) {
    Refresh();
}

void TSystem::Refresh() {
    const std::string meminfo = ReadFile(MemInfoPath_);
    ParseMemInfo(meminfo, FreeMemory_, MemoryLoad_);
    TotalMemory_ = ParseMemTotal(meminfo);
    const std::string cpuinfo = ReadFile(CpuInfoPath_);
    CpuSpeed_ = ParseCpuMhz(cpuinfo);
    CpuModel_ = ParseCpuModel(cpuinfo);
}

void TSystem::ParseMemInfo(std::string_view text, std::int64_t& free_bytes, int& load) {
    const double total_kb = FieldValue(text, "MemTotal");
    double available_kb = FieldValue(text, "MemAvailable");
    if (available_kb < 0)
        available_kb = FieldValue(text, "MemFree");
    free_bytes = available_kb < 0 ? NotAvailable : static_cast<std::int64_t>(available_kb) * 1024;
    if (total_kb <= 0 || available_kb < 0 || available_kb > total_kb) {
        load = NotAvailable;
        return;
    }
    load = static_cast<int>((total_kb - available_kb) * 100.0 / total_kb + 0.5);
}

std::int64_t TSystem::ParseMemTotal(std::string_view text) {
    const double total_kb = FieldValue(text, "MemTotal");
    return total_kb <= 0 ? NotAvailable : static_cast<std::int64_t>(total_kb) * 1024;
}

double TSystem::ParseCpuMhz(std::string_view text) { return FieldValue(text, "cpu MHz"); }

std::string TSystem::ParseCpuModel(std::string_view text) {
    // x86 names the model; ARM kernels name only the hardware, if anything.
    for (const std::string_view key : {"model name", "Model", "Hardware"})
        if (const std::optional<std::string_view> field = FieldText(text, key);
            field && !field->empty())
            return std::string(*field);
    return {};
}

} // namespace kalmor
