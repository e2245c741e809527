// Failures inside a procedure and the central error handler.
//
// A guarded procedure throws `Error` (or lets a std::exception escape from a step) and catches it at its
// own boundary, hands it to HandleError with its source text ("ModCommon SaveData") and acts on the
// answer: Retry runs the failed step again, Ignore goes on with the next step, anything else leaves.
// Exceptions never cross a subsystem boundary.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ignova {

// Error numbers keep the run-time numbering the log and the special cases use.
namespace err {
constexpr int32_t kInvalidProcedureCall = 5;
constexpr int32_t kOverflow = 6;
constexpr int32_t kSubscriptOutOfRange = 9;
constexpr int32_t kDivisionByZero = 11;
constexpr int32_t kTypeMismatch = 13;
constexpr int32_t kFileNotFound = 53;
constexpr int32_t kFileIo = 57;
constexpr int32_t kBadFileFormat = 321;
constexpr int32_t kPathFileAccess = 75;
constexpr int32_t kPathNotFound = 76;
constexpr int32_t kPermissionDenied = 70;
constexpr int32_t kUnexpected = -2147418113;  // E_UNEXPECTED
}  // namespace err

class Error : public std::runtime_error {
 public:
  Error(int32_t number, const std::string& description) : std::runtime_error(description), number_(number) {}
  int32_t number() const { return number_; }

 private:
  int32_t number_;
};

// Number and description of any exception caught at a procedure's boundary.
int32_t ErrorNumber(const std::exception& e);

// Shows the error (Abort/Retry/Ignore), logs it with the pressed button and returns 3, 4 or 5; returns 2
// in its two special cases. The same description five times in a row ends the program.
int16_t HandleError(std::string_view source, int32_t number, std::string_view description);
int16_t HandleError(std::string_view source, const std::exception& e);

enum class StepResult { Done, Skipped, Leave };

// Runs one step of a guarded procedure under the handler's convention. `beforeHandler`, when given, runs
// before each failure goes to HandleError (a procedure's own clean-up, such as start-up discarding the
// prepared About window); its own failures are swallowed.
StepResult GuardedStep(std::string_view source, const std::function<void()>& step,
                       const std::function<void()>& beforeHandler = {});

// Runs `steps` in order as GuardedStep does; stops at the first Leave and returns false then.
bool RunGuardedSteps(std::string_view source, std::initializer_list<std::function<void()>> steps);

// Runs just before the repeat guard ends the program; its own failures are swallowed. The files
// subsystem saves unsaved measured cycles here.
void SetBeforeForcedExitHook(std::function<void()> hook);

// How the program ends at once (the repeat guard, an Abort before the main window is shown). Tests
// replace it so that they can watch it.
void SetProgramTerminator(std::function<void(int)> terminator);
[[noreturn]] void TerminateProgram(int exitCode);

// Clears the repeat guard's memory (tests, and a fresh start-up run).
void ResetRepeatGuard();

}  // namespace ignova
