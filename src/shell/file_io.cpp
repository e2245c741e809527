#include "shell/file_io.h"

#include "shell/leftover_temporaries.h"
#include "shell/texts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <limits>
#include <system_error>

namespace ignova {
namespace {

std::string SystemReason(int errorNumber) { return std::generic_category().message(errorNumber); }

std::filesystem::path TemporaryNameNumbered(const std::filesystem::path& target, unsigned number) {
  const std::string name = "." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                           std::to_string(number) + ".tmp";
  return target.parent_path() / name;
}

// A name beside the target that no other writer (another save of this process, another process) uses.
std::filesystem::path TemporaryName(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  return TemporaryNameNumbered(target, counter.fetch_add(1));
}

// The file a save replaces: a symbolic link is followed, so the link stays and its target gets the bytes.
std::filesystem::path ResolvedTarget(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(file, ec)) return file;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(file, ec);
  return ec ? file : resolved;
}

// What stands at a name that is no regular file; the texts hold no colon, so SystemReasonOf finds them.
std::string NotAFileReason(mode_t mode) {
  if (S_ISDIR(mode)) return SystemReason(EISDIR);
  if (S_ISFIFO(mode)) return GetText(64970);
  if (S_ISCHR(mode) || S_ISBLK(mode)) return GetText(64971);
  if (S_ISSOCK(mode)) return GetText(64972);
  return GetText(64973);
}

void SyncFolder(const std::filesystem::path& folder) {
  // The rename is durable once the folder is synced; the new file is in place either way, so a failure
  // here changes nothing the caller could act on.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FileToRead::~FileToRead() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileToRead::Open(const std::filesystem::path& file) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
  path_ = file;
  error_.clear();
  const auto fail = [&](const std::string& reason) {
    error_ = "Can't read " + file.string() + ": " + reason;
    return false;
  };
  struct stat before {};
  if (::stat(file.c_str(), &before) != 0) return fail(SystemReason(errno));
  if (!S_ISREG(before.st_mode)) return fail(NotAFileReason(before.st_mode));
  // Without blocking: the name may have been given to a pipe or a device since the check.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(SystemReason(errno));
  struct stat opened {};
  if (::fstat(fd, &opened) != 0) {
    const int e = errno;
    ::close(fd);
    return fail(SystemReason(e));
  }
  if (!S_ISREG(opened.st_mode)) {
    ::close(fd);
    return fail(NotAFileReason(opened.st_mode));
  }
  fd_ = fd;
  size_ = static_cast<int64_t>(opened.st_size);
  return true;
}

std::optional<std::string> FileToRead::ReadAt(int64_t offset, size_t count) const {
  if (fd_ < 0) {
    if (error_.empty()) error_ = "Can't read " + path_.string() + ": the file is not open";
    return std::nullopt;
  }
  std::string bytes(count, '\0');
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd_, bytes.data() + done, count - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = "Can't read " + path_.string() + ": " + SystemReason(errno);
      return std::nullopt;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::string* error) {
  FileToRead opened;
  if (!opened.Open(file)) {
    if (error) *error = opened.ErrorText();
    return std::nullopt;
  }
  // To the end as it is found: files of /proc give their size as 0.
  std::string bytes;
  constexpr size_t kPiece = 65536;
  for (;;) {
    std::optional<std::string> piece = opened.ReadAt(static_cast<int64_t>(bytes.size()), kPiece);
    if (!piece) {
      if (error) *error = opened.ErrorText();
      return std::nullopt;
    }
    bytes += *piece;
    if (piece->size() < kPiece) break;
  }
  return bytes;
}

std::string OpenFailureReason(const std::filesystem::path& file) {
  FileToRead opened;
  return opened.Open(file) ? std::string() : SystemReasonOf(opened.ErrorText());
}

std::string SystemReasonOf(std::string_view errorText) {
  // The texts end in ": " and the system's reason, which itself holds no colon.
  const size_t colon = errorText.rfind(": ");
  return std::string(colon == std::string_view::npos ? errorText : errorText.substr(colon + 2));
}

bool FileSystemTakesName(const std::filesystem::path& file) {
  // The longest temporary name the writer can give this target is the longest name it puts there.
  const std::filesystem::path probe = TemporaryNameNumbered(file, std::numeric_limits<unsigned>::max());
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
  }
  return errno != ENAMETOOLONG && errno != EINVAL && errno != EILSEQ;
}

bool IsFolder(const std::filesystem::path& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

void CreateFolderWhenMissing(const std::filesystem::path& folder) {
  if (!IsFolder(folder)) std::filesystem::create_directories(folder);
}

WholeFileWriter::~WholeFileWriter() { Cancel(); }

bool WholeFileWriter::Fail(std::string what, int errorNumber) {
  if (error_.empty()) error_ = what + ": " + SystemReason(errorNumber);
  Cancel();
  return false;
}

bool WholeFileWriter::OpenNew(const std::filesystem::path& file) {
  std::error_code ec;
  if (std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found) {
    error_.clear();
    target_ = file;
    return Fail("Can't create " + file.string(), EEXIST);
  }
  if (!Open(file)) return false;
  mustBeNew_ = true;
  return true;
}

bool WholeFileWriter::Open(const std::filesystem::path& file) {
  Cancel();
  error_.clear();
  mustBeNew_ = false;
  target_ = ResolvedTarget(file);

  struct stat existing {};
  const bool exists = ::stat(target_.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) return Fail("Can't open " + file.string(), errno);
  if (exists && S_ISDIR(existing.st_mode)) return Fail("Can't open " + file.string(), EISDIR);
  // The rename would put the file in place of a pipe or a device node, which other programs use.
  if (exists && !S_ISREG(existing.st_mode)) {
    if (error_.empty()) error_ = "Can't open " + file.string() + ": " + NotAFileReason(existing.st_mode);
    Cancel();
    return false;
  }
  // A write-protected file is not replaced behind its protection through the rename.
  if (exists && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
    return Fail("Can't open " + file.string(), errno);
  }

  // What a killed writer of this target left behind goes before this write adds its own file.
  RemoveLeftoverTemporariesOf(target_);
  temporary_ = TemporaryName(target_);
  const mode_t mode = exists ? (existing.st_mode & 07777) : 0666;
  fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd_ < 0) {
    const int e = errno;
    temporary_.clear();
    return Fail("Can't create a file in the folder of " + file.string(), e);
  }
  // The new file keeps the permissions of the one it replaces, whatever the process's umask.
  if (exists) ::fchmod(fd_, mode);
  return true;
}

bool WholeFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0) {
    if (error_.empty()) error_ = "Can't write " + target_.string() + ": the file is not open";
    return false;
  }
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail("Can't write " + target_.string(), errno);
    }
    if (n == 0) return Fail("Can't write " + target_.string(), ENOSPC);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool WholeFileWriter::Commit() {
  if (fd_ < 0) {
    if (error_.empty()) error_ = "Can't write " + target_.string() + ": the file is not open";
    return false;
  }
  if (::fsync(fd_) != 0) return Fail("Can't write " + target_.string(), errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    const int e = errno;
    ::unlink(temporary_.c_str());
    temporary_.clear();
    return Fail("Can't write " + target_.string(), e);
  }
  // A new file is linked into place, which fails instead of replacing a file that appeared meanwhile.
  const int placed = mustBeNew_ ? ::link(temporary_.c_str(), target_.c_str())
                                : ::rename(temporary_.c_str(), target_.c_str());
  if (placed != 0) {
    const int e = errno;
    ::unlink(temporary_.c_str());
    temporary_.clear();
    return Fail("Can't replace " + target_.string(), e);
  }
  if (mustBeNew_) ::unlink(temporary_.c_str());
  temporary_.clear();
  SyncFolder(target_.parent_path());
  return true;
}

void WholeFileWriter::Cancel() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string* error) {
  WholeFileWriter writer;
  const bool written = writer.Open(file) && writer.Write(bytes) && writer.Commit();
  if (!written && error) *error = writer.ErrorText();
  return written;
}

bool WriteNewWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string* error) {
  WholeFileWriter writer;
  const bool written = writer.OpenNew(file) && writer.Write(bytes) && writer.Commit();
  if (!written && error) *error = writer.ErrorText();
  return written;
}

}  // namespace ignova
