/*
 * Redirects the program-wide folder setting to a unique temporary folder for the object's
 * lifetime. The constructor remembers the earlier folder and the destructor restores it, so nested
 * objects must end in reverse order. The file helpers work on paths relative to the temporary
 * folder.
 */
#include "support/temp_program_folder.h"

#include "shell/program.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace ignova::test {

TempProgramFolder::TempProgramFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ignova-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  previous_ = Program().ProgramFolder;
  SetProgramFolder(path_);
  BuildSettingsPaths();
}

// Owner permissions are added back first, because a test may have made the folder read-only and
// its entries could then not be deleted. Only the top folder is changed, not those below it.
TempProgramFolder::~TempProgramFolder() {
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
  SetProgramFolder(previous_);
  if (!previous_.empty()) BuildSettingsPaths();
}

// Creates parent folders as needed, so "Data/a.cad" also makes Data; an existing file is replaced.
void TempProgramFolder::WriteFile(const std::string& name, const std::string& bytes) const {
  std::filesystem::create_directories((path_ / name).parent_path());
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A missing file reads as an empty string, the same as an empty one.
std::string TempProgramFolder::ReadFile(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Sorted because directory iteration has no defined order.
std::vector<std::string> TempProgramFolder::Entries() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::filesystem::path TestDataFolder() {
  if (const char* d = std::getenv("IGNOVA_TEST_DATA")) return d;
  // The source folder as configured, not __FILE__: a compiler cache may have rewritten that to a
  // path relative to the build folder.
  return IGNOVA_TEST_DATA_DIR;
}

}  // namespace ignova::test
