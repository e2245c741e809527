/*
 * Runs test code in a forked child, either under special conditions or to be killed halfway.
 * PassesInChildProcess hands over a folder if asked, forks, and turns the child's exit status into
 * a result. KillChildAfter waits for a report through a pipe and then kills the child.
 */
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

namespace ignova::test {
namespace {

constexpr uid_t kUnprivileged = 65534;  // "nobody"

void GiveAway(const std::filesystem::path& folder) {
  // The error code keeps the iteration from throwing; a folder that cannot be read ends it
  // quietly.
  std::error_code ec;
  ::lchown(folder.c_str(), kUnprivileged, kUnprivileged);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
    ::lchown(entry.path().c_str(), kUnprivileged, kUnprivileged);
  }
}

void TakeBack(const std::filesystem::path& folder) {
  std::error_code ec;
  ::lchown(folder.c_str(), ::geteuid(), ::getegid());
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
    ::lchown(entry.path().c_str(), ::geteuid(), ::getegid());
  }
}

[[noreturn]] void RunChild(const std::function<void()>& body, const ChildConditions& conditions) {
  // With SIGXFSZ ignored, a write past the limit fails with an error the body can handle instead
  // of ending the process.
  if (conditions.fileSizeLimit) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{*conditions.fileSizeLimit, *conditions.fileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
  }
  if (conditions.unprivilegedOwnerOf && ::geteuid() == 0) {
    // The user changes last: without root's rights the groups could no longer be changed.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivileged) != 0 || ::setuid(kUnprivileged) != 0) ::_exit(4);
  }
  int status = 0;
  try {
    body();
    status = ::testing::Test::HasFailure() ? 1 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "child process: %s\n", e.what());
    status = 2;
  }
  // _exit does not flush the streams, so buffered messages would be lost.
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(status);
}

}  // namespace

bool PassesInChildProcess(const std::function<void()>& body, const ChildConditions& conditions) {
  const bool handOver = conditions.unprivilegedOwnerOf && ::geteuid() == 0;
  if (handOver) GiveAway(*conditions.unprivilegedOwnerOf);
  // Output still buffered at the fork would be written twice, once by each process.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) RunChild(body, conditions);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (handOver) TakeBack(*conditions.unprivilegedOwnerOf);
  if (!WIFEXITED(status)) {
    ADD_FAILURE() << "the child process ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return false;
  }
  if (WEXITSTATUS(status) == 3 || WEXITSTATUS(status) == 4) {
    ADD_FAILURE() << "the child process could not set its conditions (" << WEXITSTATUS(status) << ")";
  }
  return WEXITSTATUS(status) == 0;
}

KilledChild KillChildAfter(const std::function<std::string()>& work) {
  int ready[2];
  if (::pipe(ready) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    const std::string report = work();
    if (::write(ready[1], report.data(), report.size()) != static_cast<ssize_t>(report.size())) ::_exit(1);
    ::close(ready[1]);
    // The child stays alive with its work unfinished until SIGKILL, so no destructor runs.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  KilledChild killed;
  killed.pid = child;
  char buffer[4096];
  // This blocks until the child reports or closes its end; one read takes at most 4096 bytes.
  const ssize_t n = child > 0 ? ::read(ready[0], buffer, sizeof buffer) : -1;
  ::close(ready[0]);
  if (n > 0) killed.report.assign(buffer, static_cast<size_t>(n));
  if (child > 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  return killed;
}

}  // namespace ignova::test
