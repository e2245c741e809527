// The machine's and the process's memory figures, as the About window and the memory estimate show them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ignova {

struct MemoryInfo {
  uint64_t totalPhysical = 0;
  uint64_t availablePhysical = 0;
  uint64_t totalVirtual = 0;
  uint64_t availableVirtual = 0;
  int loadPercent = 0;
};

// All figures in bytes. meminfo: the text of /proc/meminfo; selfStatus: of /proc/self/status;
// addressSpaceLimit: RLIMIT_AS when one is set. Physical memory is MemTotal and MemAvailable (MemFree
// on kernels without it); the load is the used share of MemTotal in whole percent. The virtual total is
// the address-space limit, else the 47-bit user address space; its available part is that less VmSize.
// Missing or damaged lines give 0 for what they would have given.
MemoryInfo ParseMemoryInfo(std::string_view meminfo, std::string_view selfStatus,
                           std::optional<uint64_t> addressSpaceLimit);

// Reads /proc/meminfo, /proc/self/status and the process's RLIMIT_AS.
MemoryInfo ReadMemoryInfo();

}  // namespace ignova
