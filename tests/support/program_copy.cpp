/*
 * Runs copies of the real program for end-to-end tests. The constructor makes a unique temporary
 * folder and copies the executable into it, and each start launches that copy as a child process
 * the object owns. Tests then follow it through its log and INI files in that folder, until the
 * destructor stops the processes and deletes the folder.
 */
#include "support/program_copy.h"

#include "shell/instance_lock.h"
#include "shell/profile.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

namespace ignova::test {

namespace fs = std::filesystem;

ProgramCopy::ProgramCopy(const fs::path& executable) {
  std::string pattern = (fs::temp_directory_path() / "ignova-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern;
  fs::copy_file(executable, folder_ / "ignova");
}

// Processes are stopped first, so none still writes while the folder is deleted. The error codes
// keep a failed removal from throwing out of the destructor.
ProgramCopy::~ProgramCopy() {
  for (auto& p : processes_) Stop(*p);
  std::error_code ec;
  fs::remove(InstanceLockPath(folder_ / "ignova"), ec);  // the copies inherit our environment
  fs::remove_all(folder_, ec);
}

QProcess& ProgramCopy::Start() { return Start({}); }

// The vector holds pointers, so a returned reference stays valid when later starts make it grow. A
// failed start is only a failed expectation; the process is still returned.
QProcess& ProgramCopy::Start(const std::function<void(QProcessEnvironment&)>& adjust) {
  processes_.push_back(std::make_unique<QProcess>());
  QProcess& p = *processes_.back();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  if (adjust) adjust(env);
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(QString::fromStdString(fs::temp_directory_path().string()));
  p.setProgram(QString::fromStdString((folder_ / "ignova").string()));
  p.start();
  EXPECT_TRUE(p.waitForStarted(10000)) << p.errorString().toStdString();
  return p;
}

// Rereads the whole log about every 50 ms and counts occurrences, overlapping ones too: "aa" is
// found twice in "aaa". A log not yet written counts as 0.
bool ProgramCopy::WaitForLog(const std::string& text, size_t count, int timeoutMs) const {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < timeoutMs) {
    std::ifstream in(folder_ / "$IGNOVALog.dat", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t n = 0;
    for (size_t p = log.find(text); p != std::string::npos; p = log.find(text, p + 1)) ++n;
    if (n >= count) return true;
    QThread::msleep(50);
  }
  return false;
}

// May take 10 s: 5 after the polite request, 5 after the kill. Stopping an ended process does
// nothing.
void ProgramCopy::Stop(QProcess& p) {
  if (p.state() == QProcess::NotRunning) return;
  p.terminate();
  if (!p.waitForFinished(5000)) {
    p.kill();
    p.waitForFinished(5000);
  }
}

std::string ProgramCopy::Ini(const std::string& file, const std::string& section, const std::string& key) const {
  return ProfileRead(folder_ / file, section, key).value_or("<missing>");
}

}  // namespace ignova::test
