// Running a test's body in a forked child process under conditions the test process itself cannot have:
// a small file-size limit (writes past it fail with EFBIG, as for root too) or an unprivileged user (so
// permission bits stop writes even when the tests run as root). The child's failed expectations are
// printed by GoogleTest as usual and make the call return false.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace ignova::test {

struct ChildConditions {
  // RLIMIT_FSIZE in bytes; SIGXFSZ is ignored so a write past it fails instead of killing the child.
  std::optional<uint64_t> fileSizeLimit;
  // When the tests run as root: the child runs as an unprivileged user, who is given this folder (and
  // everything in it) first. Without root the child already is unprivileged.
  std::optional<std::filesystem::path> unprivilegedOwnerOf;
};

inline ChildConditions UnderFileSizeLimit(uint64_t bytes) {
  ChildConditions c;
  c.fileSizeLimit = bytes;
  return c;
}
inline ChildConditions AsUnprivilegedOwnerOf(const std::filesystem::path& folder) {
  ChildConditions c;
  c.unprivilegedOwnerOf = folder;
  return c;
}

// True when `body` ran to its end in the child without a failed expectation.
bool PassesInChildProcess(const std::function<void()>& body, const ChildConditions& conditions);

// A process killed in the middle of its work: `work` runs in a forked child, which then waits; once it
// has reported, the child is killed with SIGKILL and reaped. Its process number (of a process that is gone
// now) and what `work` returned; an empty report when the child could not report.
struct KilledChild {
  int pid = -1;
  std::string report;
};
KilledChild KillChildAfter(const std::function<std::string()>& work);

}  // namespace ignova::test
