/*
 * Supplies the figures for deciding whether waking workers pays: runnable threads parsed from the
 * kernel's load line, usable cores, and the comparison of the two. A load that cannot be read or
 * parsed stays an empty optional, so the caller has to handle that case before comparing.
 */
#include "calc/machine_load.h"

#include "shell/file_io.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <thread>

namespace ignova {

std::optional<int> RunnableFromLoadavg(std::string_view text) {
  // "0.52 0.58 0.59 3/512 12345": three averages, then runnable/existing, then the last process id.
  size_t at = 0;
  for (int field = 0; field < 3; ++field) {
    at = text.find_first_not_of(' ', at);
    if (at == std::string_view::npos) return std::nullopt;
    at = text.find(' ', at);
    if (at == std::string_view::npos) return std::nullopt;
  }
  at = text.find_first_not_of(' ', at);
  if (at == std::string_view::npos) return std::nullopt;
  // Without a delimiter the length becomes huge, and substr cuts it to the rest of the text.
  const std::string_view field = text.substr(at, text.find_first_of(" \n", at) - at);
  const size_t slash = field.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == field.size()) return std::nullopt;
  int runnable = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + slash, runnable);
  // The number must reach up to the slash, so "3x/512" is refused instead of read as 3.
  if (error != std::errc{} || end != field.data() + slash || runnable < 0) return std::nullopt;
  return runnable;
}

std::optional<int> RunnableThreadsNow() {
  const std::optional<std::string> text = ReadWholeFile("/proc/loadavg");
  if (!text) return std::nullopt;
  return RunnableFromLoadavg(*text);
}

int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  // hardware_concurrency may return 0 when the count is unknown, hence the minimum of 1.
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// With 4 cores and one thread of ours, 4 runnable threads leave no core free, while 3 still do.
bool NoCoreFreeForWorkers(int runnable, int ours, int cores) { return runnable - ours >= cores - 1; }

}  // namespace ignova
