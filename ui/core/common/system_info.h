// System readings for the about box: memory, its load, the processor and its speed from /proc.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kalmor {

class TSystem {
  public:
    // A reading that this system does not offer.
    static constexpr int NotAvailable = -1;

    explicit TSystem(std::string meminfo_path = "/proc/meminfo",
                     std::string cpuinfo_path = "/proc/cpuinfo");

    // Reads the files again; readings that cannot be had become NotAvailable.
    void Refresh();

    // Memory that programs can still get, in bytes (NotAvailable when unknown).
    std::int64_t FreeMemory() const { return FreeMemory_; }
    // Used share of the memory, 0 to 100.
    int MemoryLoad() const { return MemoryLoad_; }
    // All memory, in bytes (NotAvailable when unknown).
    std::int64_t TotalMemory() const { return TotalMemory_; }
    // Clock of the first processor in MHz, negative when unknown.
    double CpuSpeed() const { return CpuSpeed_; }
    // The first processor's model name, empty when unknown.
    const std::string& CpuModel() const { return CpuModel_; }

    // Parsers of the two file formats, public for tests.
    static void ParseMemInfo(std::string_view text, std::int64_t& free_bytes, int& load);
    static std::int64_t ParseMemTotal(std::string_view text);
    static double ParseCpuMhz(std::string_view text);
    static std::string ParseCpuModel(std::string_view text);

  private:
    std::string MemInfoPath_;
    std::string CpuInfoPath_;
    std::int64_t FreeMemory_ = NotAvailable;
    int MemoryLoad_ = NotAvailable;
    std::int64_t TotalMemory_ = NotAvailable;
    double CpuSpeed_ = NotAvailable;
    std::string CpuModel_;
};

} // namespace kalmor
