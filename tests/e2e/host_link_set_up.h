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

}  // namespace ignova::test
