/*
 * Feeds fixed texts in the style of the kernel's memory and process status files to
 * ParseMemoryInfo, then asks ReadMemoryInfo about the running machine. The parser gets both texts
 * and the address-space limit as arguments, so its table gives the same figures on any machine.
 * The live test can't know exact figures and checks relations between them instead, apart from the
 * virtual total, which it works out from the process's own limit.
 */
#include "shell/memory_info.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <optional>
#include <string>

namespace ignova {
namespace {

constexpr uint64_t kKiB = 1024;
// 2^47 bytes, the virtual total expected wherever no address-space limit is set.
constexpr uint64_t kUserAddressSpace = uint64_t{1} << 47;

// MemFree and MemAvailable differ widely here, so a parser that took MemFree while MemAvailable is
// present would miss the expected 10192512 kB.
const char kMeminfo[] =
    "MemTotal:       16318412 kB\n"
    "MemFree:         1203440 kB\n"
    "MemAvailable:   10192512 kB\n"
    "Buffers:          512000 kB\n"
    "SwapTotal:       2097148 kB\n";

// VmPeak, VmSize and VmRSS all differ; the expected available virtual memory is the virtual total
// less VmSize, 798120 kB.
const char kStatus[] =
    "Name:\tignova\n"
    "VmPeak:\t  812340 kB\n"
    "VmSize:\t  798120 kB\n"
    "VmRSS:\t  120400 kB\n";

TEST(ParseMemoryInfo, ReadsTheFiguresInBytes) {
  struct Case {
    const char* name;
    std::string meminfo;
    std::string status;
    std::optional<uint64_t> limit;
    MemoryInfo expected;
  };
  // Expected figures stand in the order total and available physical, total and available virtual,
  // load. The load is the used share in percent: (16318412 - 10192512) / 16318412 is 37.54 %,
  // which rounds to 38.
  const Case cases[] = {
      {"typical machine, no limit", kMeminfo, kStatus, std::nullopt,
       {16318412 * kKiB, 10192512 * kKiB, kUserAddressSpace, kUserAddressSpace - 798120 * kKiB, 38}},
      {"address-space limit is the virtual total", kMeminfo, kStatus, uint64_t{4} << 30,
       {16318412 * kKiB, 10192512 * kKiB, uint64_t{4} << 30, (uint64_t{4} << 30) - 798120 * kKiB, 38}},
      {"limit below what is in use leaves nothing", kMeminfo, kStatus, 1000 * kKiB,
       {16318412 * kKiB, 10192512 * kKiB, 1000 * kKiB, 0, 38}},
      {"old kernel without MemAvailable falls back to MemFree", "MemTotal: 1000 kB\nMemFree: 250 kB\n", "",
       std::nullopt, {1000 * kKiB, 250 * kKiB, kUserAddressSpace, kUserAddressSpace, 75}},
      {"load rounds half up", "MemTotal: 200 kB\nMemAvailable: 199 kB\n", "", std::nullopt,
       {200 * kKiB, 199 * kKiB, kUserAddressSpace, kUserAddressSpace, 1}},
      {"load rounds down below half", "MemTotal: 1000 kB\nMemAvailable: 996 kB\n", "", std::nullopt,
       {1000 * kKiB, 996 * kKiB, kUserAddressSpace, kUserAddressSpace, 0}},
      {"all memory free", "MemTotal: 1000 kB\nMemAvailable: 1000 kB\n", "", std::nullopt,
       {1000 * kKiB, 1000 * kKiB, kUserAddressSpace, kUserAddressSpace, 0}},
      {"empty texts", "", "", std::nullopt, {0, 0, kUserAddressSpace, kUserAddressSpace, 0}},
      {"damaged numbers count as missing", "MemTotal: lots kB\nMemAvailable: 12 kB\n", "VmSize:\t\n",
       std::nullopt, {0, 0, kUserAddressSpace, kUserAddressSpace, 0}},
      {"available above total is capped", "MemTotal: 100 kB\nMemAvailable: 400 kB\n", "", std::nullopt,
       {100 * kKiB, 100 * kKiB, kUserAddressSpace, kUserAddressSpace, 0}},
      {"a key that only starts like another is not read",
       "MemTotalX: 5 kB\nMemTotal: 2000 kB\nMemAvailable: 500 kB\n", "VmSizeMax: 9 kB\nVmSize: 3 kB\n",
       std::nullopt, {2000 * kKiB, 500 * kKiB, kUserAddressSpace, kUserAddressSpace - 3 * kKiB, 75}},
      {"last line without a line end", "MemTotal: 64 kB\nMemAvailable: 16 kB", "VmSize: 8 kB",
       std::nullopt, {64 * kKiB, 16 * kKiB, kUserAddressSpace, kUserAddressSpace - 8 * kKiB, 75}},
      {"more than 4 GB free on a large machine", "MemTotal: 134217728 kB\nMemAvailable: 67108864 kB\n", "",
       std::nullopt, {uint64_t{128} << 30, uint64_t{64} << 30, kUserAddressSpace, kUserAddressSpace, 50}},
  };
  for (const auto& c : cases) {
    const MemoryInfo info = ParseMemoryInfo(c.meminfo, c.status, c.limit);
    EXPECT_EQ(info.totalPhysical, c.expected.totalPhysical) << c.name;
    EXPECT_EQ(info.availablePhysical, c.expected.availablePhysical) << c.name;
    EXPECT_EQ(info.totalVirtual, c.expected.totalVirtual) << c.name;
    EXPECT_EQ(info.availableVirtual, c.expected.availableVirtual) << c.name;
    EXPECT_EQ(info.loadPercent, c.expected.loadPercent) << c.name;
  }
}

TEST(ReadMemoryInfo, ReadsThisMachine) {
  const MemoryInfo info = ReadMemoryInfo();
  EXPECT_GT(info.totalPhysical, 0u);
  EXPECT_GT(info.availablePhysical, 0u);
  EXPECT_LE(info.availablePhysical, info.totalPhysical);
  // Strictly greater, because a running process already occupies some of its address space.
  EXPECT_GT(info.totalVirtual, info.availableVirtual);
  EXPECT_GE(info.loadPercent, 0);
  EXPECT_LE(info.loadPercent, 100);
  rlimit limit{};
  // An assertion, since after a failed call the zeroed limit would say nothing about the process
  // and the comparison below would be pointless.
  ASSERT_EQ(getrlimit(RLIMIT_AS, &limit), 0);
  EXPECT_EQ(info.totalVirtual, limit.rlim_cur == RLIM_INFINITY ? kUserAddressSpace : limit.rlim_cur);
}

}  // namespace
}  // namespace ignova
