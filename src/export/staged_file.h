// An export target written under a temporary name in its own folder and put in place only when the
// whole export has succeeded, so that a failed or abandoned export never touches the file that was there.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace ignova {

class StagedFile {
 public:
  // Creates the temporary file ".<name>.XXXXXX" beside `target`, locked while this writer lives; staged
  // files of the same target that a killed process left (held by no one) are removed first. Nothing (and
  // the system's reason in `reason`) when the folder is missing or cannot be written.
  static std::unique_ptr<StagedFile> Create(const std::filesystem::path& target, std::string* reason = nullptr);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  const std::filesystem::path& target() const { return target_; }
  // The temporary file, for a writer that writes the file by its name; Commit then puts it in place.
  const std::filesystem::path& temp() const { return temp_; }

  // Appends `bytes`. A failed write raises Error 57 with the system's reason and leaves the file as it
  // was before the call, so that a retry writes the same bytes again.
  void Append(std::string_view bytes);

  // Syncs the file and renames it over the target. False (with the reason) when that failed; the
  // temporary file is then removed and the target is as it was.
  bool Commit(std::string* reason = nullptr);

  // Removes the temporary file; the target stays as it was.
  void Discard();

 private:
  StagedFile(std::filesystem::path target, std::filesystem::path temp, int fd);
  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  long long size_ = 0;
};

}  // namespace ignova
