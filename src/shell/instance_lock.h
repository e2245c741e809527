// One running copy per executable: a lock outside the program folder, keyed to the executable's
// canonical path, so that a refused second start touches no file of the program folder and copies in
// different folders run side by side.
#pragma once

#include <filesystem>

namespace ignova {

class InstanceLock {
 public:
  // Tries to take the lock of `executable`. The lock lasts as long as the object (and ends with the
  // process, however it ends).
  explicit InstanceLock(const std::filesystem::path& executable);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  bool Held() const { return fd_ >= 0; }
  // Another running copy holds the lock. False also when the lock file could not be opened at all: then
  // nothing is known of other copies and the program runs rather than refusing every start.
  bool HeldElsewhere() const { return heldElsewhere_; }

 private:
  int fd_ = -1;
  bool heldElsewhere_ = false;
};

// The per-user runtime folder: $XDG_RUNTIME_DIR when it names a folder, else the temporary folder.
std::filesystem::path RuntimeFolder();

// The lock file of an executable: in $XDG_RUNTIME_DIR, else in the temporary folder (with the user id in
// its name), named after a hash of the executable's canonical path.
std::filesystem::path InstanceLockPath(const std::filesystem::path& executable);

// The running program's own executable file.
std::filesystem::path ExecutablePath();

}  // namespace ignova
