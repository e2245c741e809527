#include "shell/settings_write_failures.h"

#include "shell/errors.h"
#include "shell/file_io.h"
#include "shell/log.h"
#include "shell/messages.h"
#include "shell/prompt.h"
#include "shell/texts.h"

#include <QCoreApplication>
#include <QTimer>

namespace ignova {
namespace {

constexpr int32_t kUnableToWrite = 64250;         // "Unable to write to $1"
constexpr int32_t kUnableToWriteBecause = 64907;     // "Unable to write to $1: $2"
constexpr const char* kSource = "WriteIni";

SettingsWriteOccasion*& Innermost() {
  static SettingsWriteOccasion* occasion = nullptr;
  return occasion;
}

// True for the first failure of `file` in this pass of the event loop. Without an event loop there are
// no passes to tell apart, and every failure counts as the first.
bool FirstInThisPass(const std::filesystem::path& file) {
  static std::set<std::filesystem::path> told;
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return true;
  if (!told.insert(file).second) return false;
  if (told.size() == 1) QTimer::singleShot(0, app, [] { told.clear(); });
  return true;
}

}  // namespace

SettingsWriteOccasion::SettingsWriteOccasion(SettingsWriteTelling telling)
    : telling_(telling), outer_(Innermost()) {
  Innermost() = this;
}

SettingsWriteOccasion::~SettingsWriteOccasion() { Innermost() = outer_; }

void TellSettingsNotWritten(const std::filesystem::path& file, const std::string& error) {
  try {
    // An occasion opened within another (a hardware operation run by a dialog's OK) is part of it: the
    // outermost one tells, once per file.
    SettingsWriteOccasion* occasion = nullptr;
    for (SettingsWriteOccasion* o = Innermost(); o != nullptr; o = o->outer_) {
      o->allWritten_ = false;
      occasion = o;
    }
    const bool first = occasion != nullptr ? occasion->told_.insert(file).second : FirstInThisPass(file);
    if (!first) return;
    WriteLog(error, kSource, err::kFileIo);
    if (occasion != nullptr && occasion->telling_ == SettingsWriteTelling::MessageBox) {
      MsgBox(GetText(kUnableToWrite, file.string()), MsgButtons::Ok, MsgIcon::Critical);
    } else {
      AddMessage(GetText(kUnableToWriteBecause, file.string(), SystemReasonOf(error)), true);
    }
  } catch (...) {
    // Telling must not turn a kept file into a failing caller.
  }
}

}  // namespace ignova
