// What a program copy with its host link needs before it starts: a parameter set to load at start-up
// (the link opens once it is loaded) and [ResultsOutput] with the link's port.
#pragma once

#include "params/new_parameter_set.h"
#include "params/save_data.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "support/program_copy.h"

#include <QElapsedTimer>
#include <QThread>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace ignova::test {

// `keys`: further lines of [ResultsOutput], each ended by CR LF; `adjust` changes the new parameter set
// before it is stored. False when the set-up was not written.
inline bool PrepareHostLinkSetUp(const ProgramCopy& copy, const std::string& keys, const std::string& port,
                                 const std::function<void()>& adjust = {}) {
  Program().ProgramFolder = copy.folder();
  Settings().UseWinUser = false;
  NewParameterSet(true);
  if (adjust) adjust();
  if (SaveData(true, true, "", false) != SaveOutcome::Saved) return false;
  std::ofstream ini(copy / "Ignova.ini", std::ios::binary);
  ini << "[ResultsOutput]\r\n" << keys << "Port=" << port << "\r\n";
  return static_cast<bool>(ini);
}

// The host's end of the line: what arrives up to the first CR LF, or what came within `timeoutMs`.
inline std::string ReadAnswerLine(int host, int timeoutMs = 15000) {
  std::string got;
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < timeoutMs && got.find("\r\n") == std::string::npos) {
    char buf[512];
    const ssize_t n = ::read(host, buf, sizeof buf);
    if (n > 0) {
      got.append(buf, static_cast<size_t>(n));
    } else {
      QThread::msleep(10);
    }
  }
  return got;
}

// The processor time a running process has used so far, in seconds (user and system, from /proc); -1
// when it cannot be read.
inline double ProcessorSeconds(qint64 pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t name = stat.rfind(')');  // the command name may hold blanks
  if (name == std::string::npos) return -1;
  std::istringstream fields(stat.substr(name + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  // After the name: state is field 3, utime field 14, stime field 15.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stoull(field);
    if (i == 15) system = std::stoull(field);
  }
  return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace ignova::test
