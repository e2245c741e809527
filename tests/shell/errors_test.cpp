/*
 * Checks how a failure becomes a box, a log entry and a decision. An exception in a guarded step
 * goes to the handler, the user's button comes back as a number, and the step turns it into retry,
 * skip or leave; two special cases and unattended calls bypass that question. The run of equal
 * descriptions, the text table and the installed hooks outlive a single call, so the tests reset
 * them and pick their descriptions with that run in mind.
 */
#include "shell/errors.h"
#include "shell/prompt.h"
#include "shell/texts.h"

#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ignova {
namespace {

// Leaves the handler as an exception and brings the exit code to the test. It does not derive from
// std::exception, so a catch of that base would let it pass.
struct ProgramEnded {
  int code;
};

// A fresh program folder, a scripted user, and a terminator that throws instead of ending the tests.
class ErrorHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    auto ui = std::make_unique<ScriptedUserInterface>();
    // Taken before the move: the installed interface becomes the owner, and the tests keep this
    // plain pointer to script answers and read the boxes.
    user = ui.get();
    InstallUserInterface(std::move(ui));
    ResetRepeatGuard();
    InitDefaultTexts();
    SetProgramTerminator([](int code) { throw ProgramEnded{code}; });
  }
  void TearDown() override {
    SetProgramTerminator({});
    SetBeforeForcedExitHook({});
    ResetRepeatGuard();
  }
  std::string Log() const { return folder.ReadFile("$IGNOVALog.dat"); }
  // Counts entries by their CR LF ends. Box texts carry lone CR characters into the log, for
  // instance after "Programmfehler: ", and these must not count.
  size_t LogLines() const {
    const std::string log = Log();
    size_t n = 0;
    for (size_t p = log.find("\r\n"); p != std::string::npos; p = log.find("\r\n", p + 2)) ++n;
    return n;
  }

  test::TempProgramFolder folder;
  ScriptedUserInterface* user = nullptr;
};

TEST_F(ErrorHandler, ShowsAbortRetryIgnoreAndLogsThePressedButton) {
  for (MsgAnswer answer : {MsgAbort, MsgRetry, MsgIgnore}) {
    user->answers = {answer};
    user->busy_ = true;
    // The answer is appended as a digit, 3, 4 or 5, so the descriptions differ and the three calls
    // do not build up a run of repeats.
    EXPECT_EQ(HandleError("ModCommon SaveData", 53, std::string("File not found ") + char('0' + answer)), answer);
    EXPECT_FALSE(user->busy_);
  }
  ASSERT_EQ(user->messages.size(), 3u);
  const MsgRequest& box = user->messages[0];
  EXPECT_EQ(box.text,
            "Unvorhergesehener Fehler in Abschnitt: ModCommon SaveData\r53\tProgrammfehler: \rFile not found 3\r\r");
  EXPECT_EQ(box.buttons, MsgButtons::AbortRetryIgnore);
  EXPECT_EQ(box.icon, MsgIcon::Critical);
  EXPECT_EQ(box.defaultButton, 0);  // Abort
  EXPECT_EQ(box.title, "Program error");
  const std::string log = Log();
  EXPECT_EQ(LogLines(), 3u);
  EXPECT_NE(log.find("ModCommon SaveData"), std::string::npos);
  EXPECT_NE(log.find("Programmfehler: \rFile not found 3"), std::string::npos);
  EXPECT_NE(log.find(" 3 \r\n"), std::string::npos);  // the button, not the error number
  EXPECT_NE(log.find(" 4 \r\n"), std::string::npos);
  EXPECT_NE(log.find(" 5 \r\n"), std::string::npos);
  EXPECT_EQ(log.find(" 53 "), std::string::npos);
}

// The box's title comes from the language table, as every other title: a language file replaces it.
TEST_F(ErrorHandler, TheBoxTitleFollowsTheLanguageFile) {
  folder.WriteFile("Scripts/Deutsch.lng", "64800=Programmfehler\r\n");
  LoadLanguageFile("Deutsch");
  user->answers = {MsgIgnore};
  HandleError("ModCommon SaveData", 53, "File not found");
  LoadLanguageFile("Default");
  user->answers = {MsgIgnore};
  HandleError("ClsMessen StartScope", err::kUnexpected, "Unexpected");
  ASSERT_EQ(user->messages.size(), 2u);
  EXPECT_EQ(user->messages[0].title, "Programmfehler");
  EXPECT_EQ(user->messages[1].title, "Program error");
  InitDefaultTexts();
}

TEST_F(ErrorHandler, SpecialCaseOfThePhaseShift) {
  // Section name and number 9 must both match. The result 2 is fixed and no answer is scripted for
  // it; it lies outside 3, 4 and 5, the numbers of the three buttons in the general box.
  EXPECT_EQ(HandleError("ClsMessen Phasenversatz", 9, "Subscript out of range"), 2);
  ASSERT_EQ(user->messages.size(), 1u);
  EXPECT_EQ(user->messages[0].text, "Parameter error. Can't start measurement.");
  EXPECT_EQ(user->messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(user->messages[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(LogLines(), 0u);
  // The same number elsewhere, or another number, takes the general path.
  user->answers = {MsgIgnore, MsgIgnore};
  EXPECT_EQ(HandleError("ClsMessen Other", 9, "Subscript out of range 2"), MsgIgnore);
  EXPECT_EQ(HandleError("ClsMessen Phasenversatz", 13, "Type mismatch"), MsgIgnore);
  // The containment test is case-sensitive.
  user->answers = {MsgIgnore};
  EXPECT_EQ(HandleError("ClsMessen phasenversatz", 9, "x"), MsgIgnore);
  EXPECT_EQ(LogLines(), 3u);
}

TEST_F(ErrorHandler, SpecialCaseOfTheMeasurementStart) {
  EXPECT_EQ(HandleError("ClsMessen StartScope", err::kUnexpected, "Catastrophic failure"), 2);
  ASSERT_EQ(user->messages.size(), 1u);
  EXPECT_EQ(user->messages[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(user->messages[0].icon, MsgIcon::Critical);
  EXPECT_EQ(user->messages[0].text.rfind("Unvorhergesehener Fehler in Abschnitt: ClsMessen StartScope\r-2147418113\t", 0),
            0u);
  EXPECT_EQ(LogLines(), 0u);
}

// The run is counted by description, not by section: four calls from A and one from B make five.
// The fifth shows the closing notice in place of the question, hence five boxes for four scripted
// answers, and an exception from the hook must not keep the terminator from running.
TEST_F(ErrorHandler, TheFifthSameDescriptionInARowEndsTheProgram) {
  bool hookRan = false;
  SetBeforeForcedExitHook([&hookRan] {
    hookRan = true;
    throw std::runtime_error("the hook's own failure is swallowed");
  });
  user->answers = {MsgRetry, MsgRetry, MsgRetry, MsgRetry};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(HandleError("A", 5, "same"), MsgRetry);
  try {
    HandleError("B", 5, "same");  // another procedure: still a repeat
    FAIL() << "the program did not end";
  } catch (const ProgramEnded& e) {
    EXPECT_NE(e.code, 0);
  }
  EXPECT_TRUE(hookRan);
  ASSERT_EQ(user->messages.size(), 5u);
  EXPECT_EQ(user->messages[4].text, "The same fault has appeared repeated.\r\rClosing application");
  EXPECT_EQ(user->messages[4].icon, MsgIcon::Information);
  EXPECT_EQ(user->messages[4].buttons, MsgButtons::Ok);
  const std::string log = Log();
  EXPECT_NE(log.find("Errorhandler"), std::string::npos);
  EXPECT_NE(log.find("Abbruch: The same fault has appeared repeated."), std::string::npos);
}

TEST_F(ErrorHandler, RunsOfRepeatsThatDoNotEndTheProgram) {
  // Four in a row, and alternating descriptions, never end it.
  for (int i = 0; i < 4; ++i) EXPECT_NO_THROW(HandleError("A", 5, "four"));
  for (int i = 0; i < 20; ++i) EXPECT_NO_THROW(HandleError("A", 5, i % 2 ? "one" : "two"));
  // A different description breaks a run.
  for (int i = 0; i < 4; ++i) HandleError("A", 5, "x");
  // Without y the eight calls with x would pass the limit of five; with it each run stops at four.
  HandleError("A", 5, "y");
  for (int i = 0; i < 4; ++i) EXPECT_NO_THROW(HandleError("A", 5, "x"));
}

// Inside an automation call or a host telegram nobody is asked: the handler answers Abort (the failing
// step ends), the box's text goes to the log and to the innermost call, and the same failure again and
// again does not end the program.
TEST_F(ErrorHandler, UnattendedCallsEndTheStepWithoutABoxAndAreNotCountedAsRepeats) {
  {
    UnattendedCall outer;
    // Six equal failures here and a seventh from the guarded step would pass the limit of five if
    // they were counted.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(HandleError("ClsRemote StartScope", 9, "Subscript out of range"), MsgAbort);
    EXPECT_EQ(GuardedStep("ClsRemote StartScope", [] { throw Error(9, "Subscript out of range"); }),
              StepResult::Leave);
    {
      UnattendedCall inner;
      MsgBox("Inner", MsgButtons::YesNo);
      ASSERT_EQ(inner.BoxTexts().size(), 1u);
      EXPECT_EQ(inner.BoxTexts()[0], "Inner");
    }
    ASSERT_EQ(outer.BoxTexts().size(), 7u);
    // In the stored text each inner CR of the box has become a blank, hence the two blanks after
    // "Programmfehler:", and the two CRs at the end are gone, while the tab stays.
    EXPECT_EQ(outer.BoxTexts()[0],
              "Unvorhergesehener Fehler in Abschnitt: ClsRemote StartScope 9\tProgrammfehler:  Subscript out of range");
    EXPECT_TRUE(Unattended());
  }
  EXPECT_FALSE(Unattended());
  EXPECT_EQ(UnattendedCall::Innermost(), nullptr);
  EXPECT_TRUE(user->messages.empty());
  EXPECT_NE(Log().find("Subscript out of range"), std::string::npos);
  // A person's answers are counted afresh afterwards.
  for (int i = 0; i < 4; ++i) EXPECT_NO_THROW(HandleError("A", 5, "Subscript out of range"));
  // The seven unattended failures had this same description, yet four more pass and the fifth ends
  // the program, so the run began at zero.
  EXPECT_THROW(HandleError("A", 5, "Subscript out of range"), ProgramEnded);
}

TEST_F(ErrorHandler, AnEmptyFirstDescriptionCountsAsARepeat) {
  // The memory starts empty, so the first empty description is already the second in a row.
  for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(HandleError("A", 5, ""));
  // The three calls above counted as 2, 3 and 4, so this one reaches five.
  EXPECT_THROW(HandleError("A", 5, ""), ProgramEnded);
}

TEST_F(ErrorHandler, AnUnwritableLogStillReturnsTheAnswer) {
  // A directory under the log's name makes opening the file for writing fail, whatever the user's
  // permissions.
  std::filesystem::create_directories(folder / "$IGNOVALog.dat");
  user->answers = {MsgIgnore};
  EXPECT_EQ(HandleError("A", 5, "x"), MsgIgnore);
}

TEST_F(ErrorHandler, GuardedStepRetriesSkipsOrLeaves) {
  int runs = 0;
  // The counter is raised before the throw: runs 1 and 2 fail and are answered with Retry, and run
  // 3 succeeds, hence three runs and Done.
  const auto failTwice = [&runs] {
    if (++runs <= 2) throw Error(57, "Device I/O error " + std::to_string(runs));
  };
  user->answers = {MsgRetry, MsgRetry};
  EXPECT_EQ(GuardedStep("X Y", failTwice), StepResult::Done);
  EXPECT_EQ(runs, 3);

  user->answers = {MsgIgnore};
  EXPECT_EQ(GuardedStep("X Y", [] { throw std::out_of_range("index"); }), StepResult::Skipped);
  user->answers = {MsgAbort};
  // An int is no std::exception, so the guard has to catch any type, not just that base.
  EXPECT_EQ(GuardedStep("X Y", [] { throw 42; }), StepResult::Leave);

  // The clean-up before the handler runs once per failure; its own failure is swallowed.
  int cleanUps = 0;
  user->answers = {MsgRetry, MsgIgnore};
  EXPECT_EQ(GuardedStep("X Y", [] { throw Error(5, "z"); },
                        [&cleanUps] {
                          ++cleanUps;
                          throw std::runtime_error("clean-up failed");
                        }),
            StepResult::Skipped);
  EXPECT_EQ(cleanUps, 2);
}

TEST_F(ErrorHandler, RunGuardedStepsStopsAtLeave) {
  std::vector<int> ran;
  // Step 2 is skipped and the sequence goes on; step 3 is answered with Abort, so step 4 does not
  // start and the result is false. The numbers are pushed before the throw, so failed steps are
  // listed too.
  user->answers = {MsgIgnore, MsgAbort};
  EXPECT_FALSE(RunGuardedSteps("X Y", {[&] { ran.push_back(1); },
                                       [&] { ran.push_back(2); throw Error(5, "a"); },
                                       [&] { ran.push_back(3); throw Error(5, "b"); },
                                       [&] { ran.push_back(4); }}));
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(ErrorHandler, ErrorNumbersOfCaughtExceptions) {
  EXPECT_EQ(ErrorNumber(Error(53, "x")), 53);
  EXPECT_EQ(ErrorNumber(std::out_of_range("x")), err::kSubscriptOutOfRange);
  // filesystem_error derives from runtime_error, so it has to be recognised before the general
  // case below, or it would get that number.
  EXPECT_EQ(ErrorNumber(std::filesystem::filesystem_error("x", std::make_error_code(std::errc::permission_denied))),
            err::kPathFileAccess);
  EXPECT_EQ(ErrorNumber(std::runtime_error("x")), err::kInvalidProcedureCall);
}

}  // namespace
}  // namespace ignova
