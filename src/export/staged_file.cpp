#include "export/staged_file.h"

#include "shell/errors.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ignova {
namespace {

std::string Reason(int error) { return std::strerror(error); }

constexpr size_t kUniqueChars = 6;  // what mkstemp puts in place of "XXXXXX"

bool IsUniquePart(std::string_view s) {
  if (s.size() != kUniqueChars) return false;
  for (const char c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// A staged file of `target` left by a process that was killed: exactly ".<name>.XXXXXX" beside it, a
// regular file, and held by no writer (a live writer holds its file locked from its creation on).
void RemoveUnheldStagedFiles(const std::filesystem::path& folder, const std::string& name) {
  const std::string prefix = "." + name + ".";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (!entry.starts_with(prefix) || !IsUniquePart(std::string_view(entry).substr(prefix.size()))) continue;
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlink(it->path().c_str());
    }
    ::close(fd);
  }
}

}  // namespace

StagedFile::StagedFile(std::filesystem::path target, std::filesystem::path temp, int fd)
    : target_(std::move(target)), temp_(std::move(temp)), fd_(fd) {}

std::unique_ptr<StagedFile> StagedFile::Create(const std::filesystem::path& target, std::string* reason) {
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  RemoveUnheldStagedFiles(folder, target.filename().string());
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    if (reason != nullptr) *reason = Reason(errno);
    return nullptr;
  }
  // Held while this writer lives: the lock ends with the process, so a file no one holds is a leftover.
  ::flock(fd, LOCK_EX | LOCK_NB);
  // mkstemp makes the file private; an export gets the mode any new file of the user gets.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  return std::unique_ptr<StagedFile>(new StagedFile(target, pattern, fd));
}

StagedFile::~StagedFile() { Discard(); }

void StagedFile::Append(std::string_view bytes) {
  if (fd_ < 0) throw Error(err::kFileIo, "File already closed: " + target_.string());
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      // Back to the state before this call, so that a retry does not leave half a block in the file.
      if (::ftruncate(fd_, size_) == 0) ::lseek(fd_, size_, SEEK_SET);
      throw Error(err::kFileIo, "Can't write " + target_.string() + ": " + Reason(error));
    }
    done += static_cast<size_t>(n);
  }
  size_ += static_cast<long long>(bytes.size());
}

bool StagedFile::Commit(std::string* reason) {
  int error = 0;
  if (fd_ < 0) error = EBADF;
  else if (::fsync(fd_) != 0) error = errno;
  if (fd_ >= 0 && ::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0) {
    if (reason != nullptr) *reason = Reason(error);
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  temp_.clear();
  return true;
}

void StagedFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

}  // namespace ignova
