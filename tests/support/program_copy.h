// The real ignova in a program folder of its own: a copy of the executable in a fresh temporary folder,
// started with the offscreen platform, its log watched, stopped and removed with the test.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ignova::test {

class ProgramCopy {
 public:
  // `executable`: the built program (the test target's IGNOVA_EXECUTABLE).
  explicit ProgramCopy(const std::filesystem::path& executable);
  ~ProgramCopy();
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path operator/(const std::string& name) const { return folder_ / name; }

  QProcess& Start();
  // As Start, with the environment changed by `adjust` first (the offscreen platform is already set).
  QProcess& Start(const std::function<void(QProcessEnvironment&)>& adjust);
  // Waits until the program log holds `count` lines with `text`; false after the time-out.
  bool WaitForLog(const std::string& text, size_t count = 1, int timeoutMs = 30000) const;
  static void Stop(QProcess& p);
  // A key of an INI file of the program folder, "<missing>" when it is not there.
  std::string Ini(const std::string& file, const std::string& section, const std::string& key) const;

 private:
  std::filesystem::path folder_;
  std::vector<std::unique_ptr<QProcess>> processes_;
};

}  // namespace ignova::test
