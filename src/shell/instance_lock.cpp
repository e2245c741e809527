#include "shell/instance_lock.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ignova {

std::filesystem::path ExecutablePath() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe;
}

namespace {

bool HasUserRuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  return runtime != nullptr && *runtime != '\0' && std::filesystem::is_directory(runtime, ec);
}

}  // namespace

std::filesystem::path RuntimeFolder() {
  if (HasUserRuntimeFolder()) return std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  return std::filesystem::temp_directory_path(ec);
}

std::filesystem::path InstanceLockPath(const std::filesystem::path& executable) {
  std::error_code ec;
  auto canonical = std::filesystem::weakly_canonical(executable, ec);
  if (ec) canonical = executable;
  const std::string key = canonical.string();
  const QByteArray hash =
      QCryptographicHash::hash(QByteArray(key.data(), static_cast<qsizetype>(key.size())), QCryptographicHash::Sha256)
          .toHex()
          .left(24);
  const std::string hashText = hash.toStdString();

  if (HasUserRuntimeFolder()) return RuntimeFolder() / ("ignova-" + hashText + ".lock");
  // The temporary folder is shared by all users: the user id keeps their locks apart.
  return RuntimeFolder() / ("ignova-" + std::to_string(::getuid()) + "-" + hashText + ".lock");
}

InstanceLock::InstanceLock(const std::filesystem::path& executable) {
  const auto path = InstanceLockPath(executable);
  // O_NOFOLLOW: a link planted in a shared temporary folder must not redirect the lock elsewhere.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    heldElsewhere_ = errno == EWOULDBLOCK;
    ::close(fd);
    return;
  }
  fd_ = fd;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock; the file stays for the next start
}

}  // namespace ignova
