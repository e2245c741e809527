#include "shell/file_aside.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>

namespace ignova {
namespace {

// Renames without replacing `to`; a file system without that kind of rename gets a check before a plain
// rename. 0, or the system's error number.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  std::error_code ec;
  if (std::filesystem::exists(to, ec) || ec) return ec ? ec.value() : EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

std::optional<std::filesystem::path> KeepFileAside(const std::filesystem::path& file, std::string* error) {
  const std::string stem = file.stem().string();
  const std::string extension = file.extension().string();
  int failure = EEXIST;
  for (int k = 1; k < 1000; ++k) {
    const std::string suffix = k == 1 ? "" : " " + std::to_string(k);
    const std::filesystem::path aside = file.parent_path() / (stem + " (not loaded" + suffix + ")" + extension);
    failure = RenameNoReplace(file, aside);
    if (failure == 0) return aside;
    if (failure != EEXIST) break;
  }
  if (error != nullptr) *error = std::strerror(failure);
  return std::nullopt;
}

}  // namespace ignova
