/*
 * Turns a failure into a message box, a log entry and an answer that decides how a guarded
 * procedure goes on. GuardedStep catches what a step throws and passes it to HandleError, whose
 * answer becomes a repeat, a skip or a leave. The last description and its repeat count are shared
 * by all callers, so failures from different procedures feed the same guard.
 */
#include "shell/errors.h"

#include "shell/log.h"
#include "shell/prompt.h"
#include "shell/texts.h"

#include <cstdlib>
#include <filesystem>

namespace ignova {
namespace {

// The heading of the handler's error boxes, from the language table: the standard message itself stays
// as the log and the service staff know it.
constexpr int32_t kErrorBoxTitleId = 64800;

// Memory of the repeat guard. Only the description is compared, so equal texts from different
// sources or with different numbers count as repeats.
struct LastErrorInfo {
  std::string LastErrorText;
  int16_t RepeatCount = 0;
};

LastErrorInfo& Last() {
  static LastErrorInfo info;
  return info;
}

std::function<void()>& BeforeExitHook() {
  static std::function<void()> hook;
  return hook;
}

std::function<void(int)>& Terminator() {
  static std::function<void(int)> t;
  return t;
}

}  // namespace

// Maps foreign exceptions to the run-time numbers; whatever is not recognised becomes 5, invalid
// procedure call.
int32_t ErrorNumber(const std::exception& e) {
  if (const auto* ours = dynamic_cast<const Error*>(&e)) return ours->number();
  if (dynamic_cast<const std::out_of_range*>(&e) != nullptr) return err::kSubscriptOutOfRange;
  if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return 7;  // out of memory
  if (dynamic_cast<const std::filesystem::filesystem_error*>(&e) != nullptr) return err::kPathFileAccess;
  return err::kInvalidProcedureCall;
}

void SetBeforeForcedExitHook(std::function<void()> hook) { BeforeExitHook() = std::move(hook); }
void SetProgramTerminator(std::function<void(int)> terminator) { Terminator() = std::move(terminator); }

// _Exit runs no destructors or atexit handlers and need not flush open streams, so whatever must
// be saved has to be written before this call. A replacement terminator that throws leaves before
// _Exit is reached.
void TerminateProgram(int exitCode) {
  if (Terminator()) Terminator()(exitCode);
  // The terminator of a test may return; the program itself never goes on.
  std::_Exit(exitCode);
}

void ResetRepeatGuard() { Last() = LastErrorInfo{}; }

int16_t HandleError(std::string_view source, int32_t number, std::string_view description) {
  UI().SetBusyPointer(false);
  const std::string errorText = "Programmfehler: \r" + std::string(description);

  LastErrorInfo& last = Last();
  // Unattended, every failure ends its step (no Retry can loop), and failing requests of a host or a
  // client in a row must not end the program: the guard counts only what a person answered.
  if (Unattended()) {
    last = LastErrorInfo{};
  } else if (description == last.LastErrorText) {
    ++last.RepeatCount;
  } else {
    last.RepeatCount = 0;
  }
  // The first occurrence of a text sets the count to 0, the second makes it 1 and the fifth makes
  // it 4, which ends the program instead of asking again.
  if (last.RepeatCount > 3) {
    MsgBox(GetText(5015) + "\r\r" + GetText(5016), MsgButtons::Ok, MsgIcon::Information);
    WriteLog("Abbruch: " + GetText(5015), "Errorhandler", -1);
    if (BeforeExitHook()) {
      try {
        BeforeExitHook()();
      } catch (...) {
      }
    }
    TerminateProgram(EXIT_FAILURE);
  }
  if (!Unattended()) last.LastErrorText = std::string(description);

  const std::string message = "Unvorhergesehener Fehler in Abschnitt: " + std::string(source) + "\r" +
                              std::to_string(number) + "\t" + errorText + "\r\r";

  // The two special cases return 2 without offering Retry and without the log entry written below.
  // They have already been counted by the repeat guard.
  if (source.find("Phasenversatz") != std::string_view::npos && number == err::kSubscriptOutOfRange) {
    MsgBox(GetText(6020), MsgButtons::Ok, MsgIcon::Information);
    return 2;
  }
  if (source.find("ClsMessen StartScope") != std::string_view::npos && number == err::kUnexpected) {
    MsgBox(message, MsgButtons::Ok, MsgIcon::Critical, GetText(kErrorBoxTitleId));
    return 2;
  }
  const MsgAnswer answer = MsgBox(message, MsgButtons::AbortRetryIgnore, MsgIcon::Critical, GetText(kErrorBoxTitleId));
  WriteLog(errorText, source, answer);
  UI().SetBusyPointer(false);
  return answer;
}

int16_t HandleError(std::string_view source, const std::exception& e) {
  return HandleError(source, ErrorNumber(e), e.what());
}

// Retry runs the whole step from its beginning, so a step must tolerate being repeated after it
// has done part of its work.
StepResult GuardedStep(std::string_view source, const std::function<void()>& step,
                       const std::function<void()>& beforeHandler) {
  const auto prepare = [&beforeHandler] {
    if (!beforeHandler) return;
    try {
      beforeHandler();
    } catch (...) {
    }
  };
  for (;;) {
    int16_t answer = 0;
    try {
      step();
      return StepResult::Done;
    } catch (const std::exception& e) {
      // The clean-up runs before the error box opens, and again for each failed retry.
      prepare();
      answer = HandleError(source, e);
    } catch (...) {
      prepare();
      answer = HandleError(source, err::kInvalidProcedureCall, "Unknown failure");
    }
    if (answer == MsgRetry) continue;
    if (answer == MsgIgnore) return StepResult::Skipped;
    // Abort and the special answer 2 both end up here.
    return StepResult::Leave;
  }
}

// A skipped step does not stop the following ones, so true means that no step asked to leave, not
// that all succeeded.
bool RunGuardedSteps(std::string_view source, std::initializer_list<std::function<void()>> steps) {
  for (const auto& step : steps) {
    if (GuardedStep(source, step) == StepResult::Leave) return false;
  }
  return true;
}

}  // namespace ignova
