// A fresh, empty program folder for one test: the settings files, logs and default folders the code
// under test writes land there and vanish with the test.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ignova::test {

class TempProgramFolder {
 public:
  TempProgramFolder();
  ~TempProgramFolder();
  TempProgramFolder(const TempProgramFolder&) = delete;
  TempProgramFolder& operator=(const TempProgramFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  void WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& name) const;
  // The names of the entries directly in the folder, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// The folder of the checked-in test data (tests/data).
std::filesystem::path TestDataFolder();

}  // namespace ignova::test
