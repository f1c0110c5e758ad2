// System readings for the about box: free memory, memory load and processor speed from /proc.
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
    // Free shares of the three resource pools of the old windowing system; Linux has none.
    int SystemResources() const { return NotAvailable; }
    int UserResources() const { return NotAvailable; }
    int GdiResources() const { return NotAvailable; }
    // Clock of the first processor in MHz, negative when unknown.
    double CpuSpeed() const { return CpuSpeed_; }

    // Parsers of the two file formats, public for tests.
    static void ParseMemInfo(std::string_view text, std::int64_t& free_bytes, int& load);
    static double ParseCpuMhz(std::string_view text);

  private:
    std::string MemInfoPath_;
    std::string CpuInfoPath_;
    std::int64_t FreeMemory_ = NotAvailable;
    int MemoryLoad_ = NotAvailable;
    double CpuSpeed_ = NotAvailable;
};

} // namespace kalmor
