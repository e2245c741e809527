/*
 * Deletes temporary files whose writing process is gone. Both entry points walk a folder through
 * RemoveIn, and RemoveWhenLeftover decides on each entry by its name, file type and process id.
 * File system errors are dropped, so a caller learns nothing of a failed cleanup.
 * WholeFileWriter::Open runs the one-target form before creating its own temporary file.
 */
#include "shell/leftover_temporaries.h"

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <optional>
#include <string_view>

namespace ignova {
namespace {

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

struct TemporaryName {
  std::string_view target;  // the target's file name
  pid_t pid = 0;
};

// ".<name>.<pid>.<n>.tmp", as the writer makes it; nothing for any other name.
std::optional<TemporaryName> ParseTemporaryName(std::string_view name) {
  constexpr std::string_view kEnding = ".tmp";
  if (name.size() <= kEnding.size() + 1 || name.front() != '.' || !name.ends_with(kEnding)) return std::nullopt;
  std::string_view rest = name.substr(1, name.size() - 1 - kEnding.size());
  // Split from the right, since the target's name may hold dots: ".a.b.cap.412.3.tmp" gives
  // counter 3, process 412 and target "a.b.cap".
  const size_t counterDot = rest.rfind('.');
  if (counterDot == std::string_view::npos || !AllDigits(rest.substr(counterDot + 1))) return std::nullopt;
  rest = rest.substr(0, counterDot);
  const size_t pidDot = rest.rfind('.');
  if (pidDot == std::string_view::npos || pidDot == 0) return std::nullopt;
  const std::string_view digits = rest.substr(pidDot + 1);
  long long pid = 0;
  // The number must be positive because kill takes 0 and negative numbers as process groups.
  if (!AllDigits(digits) || std::from_chars(digits.data(), digits.data() + digits.size(), pid).ec != std::errc() ||
      pid <= 0 || pid > INT_MAX) {
    return std::nullopt;
  }
  return TemporaryName{rest.substr(0, pidDot), static_cast<pid_t>(pid)};
}

// A process that exists, also one this process may not signal.
bool ProcessIsAlive(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// Removes `entry` when it is a leftover (of `target` only, when one is given).
void RemoveWhenLeftover(const std::filesystem::directory_entry& entry, std::optional<std::string_view> target) {
  // `parsed` holds a view into this string, which must outlive it.
  const std::string name = entry.path().filename().string();
  const std::optional<TemporaryName> parsed = ParseTemporaryName(name);
  if (!parsed || (target && parsed->target != *target)) return;
  std::error_code ec;
  // is_regular_file follows links, so a link to a file needs its own test.
  if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) return;
  // A living process, this one included, may still be writing its file.
  if (ProcessIsAlive(parsed->pid)) return;
  std::filesystem::remove(entry.path(), ec);
}

void RemoveIn(const std::filesystem::path& folder, std::optional<std::string_view> target) {
  std::error_code ec;
  // A bare file name has an empty parent path, meaning the current folder.
  std::filesystem::directory_iterator it(folder.empty() ? std::filesystem::path(".") : folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) RemoveWhenLeftover(*it, target);
}

}  // namespace

void RemoveLeftoverTemporariesOf(const std::filesystem::path& target) {
  const std::string name = target.filename().string();
  RemoveIn(target.parent_path(), std::string_view(name));
}

void RemoveLeftoverTemporariesIn(std::initializer_list<std::filesystem::path> folders) {
  for (const std::filesystem::path& folder : folders) {
    // RemoveIn would take an empty path as the current folder, so it is skipped here.
    if (!folder.empty()) RemoveIn(folder, std::nullopt);
  }
}

}  // namespace ignova
