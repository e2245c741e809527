// A full disk for one test: a small tmpfs mounted on a fresh folder (root only, as CI runs), filled to
// its last byte on request, unmounted and removed with the test on every path out of it. Under root a
// mount that fails makes the test fail; without root the test cannot have the disk.
#pragma once

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ignova::test {

class SmallTmpfs {
 public:
  explicit SmallTmpfs(const std::string& size = "256k") {
    std::string pattern = (std::filesystem::temp_directory_path() / "ignova-full-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    const std::string options = "size=" + size;
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted_) error_ = std::strerror(errno);
  }
  ~SmallTmpfs() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  static bool CanMount() { return ::geteuid() == 0; }

  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }
  const std::filesystem::path& path() const { return path_; }

  // Writes a filler file until the disk takes no more byte.
  void FillUp() const {
    std::ofstream filler(path_ / "filler", std::ios::binary);
    const std::vector<char> block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
    filler.clear();
    for (char c = 'f'; filler.put(c) && filler.flush();) {
    }
  }

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
  std::string error_;
};

// For a test that needs the disk: skips without root, fails when root cannot mount it.
#define IGNOVA_REQUIRE_SMALL_TMPFS(disk)                                          \
  do {                                                                            \
    if (!::ignova::test::SmallTmpfs::CanMount()) GTEST_SKIP() << "a mount needs root"; \
    ASSERT_TRUE((disk).mounted()) << "tmpfs mount failed: " << (disk).error();    \
  } while (false)

}  // namespace ignova::test
