// The growth of this process's peak resident memory while something runs: the kernel's peak is reset
// first (5 written to /proc/self/clear_refs), so the growth is the peak less what the process held at
// the start. Where the reset is not allowed, it is the growth beyond the peak reached so far, which can
// only be smaller.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace ignova::test {

class PeakMemoryGrowth {
 public:
  PeakMemoryGrowth() {
    reset_ = ResetPeak();
    startKb_ = StatusKb(reset_ ? "VmRSS:" : "VmHWM:");
  }
  // Bytes the peak rose above the start.
  int64_t Bytes() const { return (StatusKb("VmHWM:") - startKb_) * 1024; }
  bool PeakWasReset() const { return reset_; }

  // A figure of /proc/self/status in kB ("VmRSS:", "VmHWM:"); 0 when it is missing.
  static int64_t StatusKb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind(key, 0) == 0) return std::stoll(line.substr(key.size()));
    }
    return 0;
  }

 private:
  static bool ResetPeak() {
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, "5", 1) == 1;
    ::close(fd);
    return written;
  }

  bool reset_ = false;
  int64_t startKb_ = 0;
};

}  // namespace ignova::test
