/*
 * Turns the kernel's memory reports and the process limit into byte counts and a load percentage.
 * ReadMemoryInfo gathers the inputs and ParseMemoryInfo computes from plain text, so the
 * arithmetic can be tested with made-up reports. Missing or damaged fields count as zero instead
 * of failing.
 */
#include "shell/memory_info.h"

#include "shell/file_io.h"

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace ignova {
namespace {

// 128 TiB, used as the total when the process has no address-space limit.
constexpr uint64_t kUserAddressSpace = uint64_t{1} << 47;

// The value of a "Key:   1234 kB" line in bytes; nothing when the key is missing or its number damaged.
std::optional<uint64_t> KilobyteField(std::string_view text, std::string_view key) {
  size_t lineStart = 0;
  while (lineStart < text.size()) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    // The size test must come first to keep line[key.size()] in range. Requiring the colon stops a
    // key from matching a longer name that starts with it.
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':') continue;
    std::string_view rest = line.substr(key.size() + 1);
    const size_t digits = rest.find_first_not_of(" \t");
    if (digits == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(digits);
    uint64_t kilobytes = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), kilobytes);
    if (error != std::errc() || end == rest.data()) return std::nullopt;
    // Checked before multiplying, which would otherwise wrap; 1234 kB becomes 1263616 bytes.
    if (kilobytes > UINT64_MAX / 1024) return std::nullopt;
    return kilobytes * 1024;
  }
  return std::nullopt;
}

}  // namespace

MemoryInfo ParseMemoryInfo(std::string_view meminfo, std::string_view selfStatus,
                           std::optional<uint64_t> addressSpaceLimit) {
  MemoryInfo info;
  info.totalPhysical = KilobyteField(meminfo, "MemTotal").value_or(0);
  std::optional<uint64_t> available = KilobyteField(meminfo, "MemAvailable");
  if (!available) available = KilobyteField(meminfo, "MemFree");
  // The cap keeps the unsigned subtraction below from wrapping.
  info.availablePhysical = std::min(available.value_or(0), info.totalPhysical);
  if (info.totalPhysical > 0) {
    const double used = static_cast<double>(info.totalPhysical - info.availablePhysical);
    // With 8000 total and 2000 available, 6000 are used, which gives 75.
    info.loadPercent = static_cast<int>(std::lround(100.0 * used / static_cast<double>(info.totalPhysical)));
  }
  info.totalVirtual = addressSpaceLimit.value_or(kUserAddressSpace);
  const uint64_t inUse = KilobyteField(selfStatus, "VmSize").value_or(0);
  info.availableVirtual = inUse < info.totalVirtual ? info.totalVirtual - inUse : 0;
  return info;
}

MemoryInfo ReadMemoryInfo() {
  std::optional<uint64_t> limit;
  rlimit addressSpace{};
  // A failed call or an unlimited setting leaves the limit empty, which selects the default total.
  if (getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY) {
    limit = static_cast<uint64_t>(addressSpace.rlim_cur);
  }
  return ParseMemoryInfo(ReadWholeFile("/proc/meminfo").value_or(""), ReadWholeFile("/proc/self/status").value_or(""),
                         limit);
}

}  // namespace ignova
