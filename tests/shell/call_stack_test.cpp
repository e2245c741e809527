// The deferred job queue: trimming, clearing, the one-shot timer and which job runs.
#include "shell/call_stack.h"

#include "shell/shell_hooks.h"
#include "shell/timer_host.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <string>
#include <vector>

namespace ignova {
namespace {

// Notes each dialog the queue opens as "layout/kind" in opened_, kind 1 being a diagram and 2 a
// table: "2/2" is layout 2 as a table. The hooks are program-wide and capture the fixture, so they
// are replaced again in TearDown.
class JobQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    ShellHook() = ShellHooks{};
    ShellHook().showGraphSettings = [this](int16_t layout, int16_t kind) {
      opened_.push_back(std::to_string(layout) + "/" + std::to_string(kind));
    };
  }
  void TearDown() override { ShellHook() = ShellHooks{}; }

  // Lets the event loop run until the queue's timer has fired (and a little longer).
  void RunTimer(clsCallStack& queue) {
    QElapsedTimer t;
    t.start();
    // The limit of two seconds turns a timer that never switches off into a failed expectation
    // instead of a hang.
    while (queue.TimeControl().TimerEnabled() && t.elapsed() < 2000) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    QCoreApplication::processEvents();
  }

  // Lists the sources oldest first, which is also the order in which trimming removes them.
  std::vector<std::string> Sources(clsCallStack& queue) {
    std::vector<std::string> out;
    for (const auto& r : queue.Callstack()) out.push_back(r->Source);
    return out;
  }

  std::vector<std::string> opened_;
};

TEST_F(JobQueue, CreatedEmptyWithThresholdTenAndItsTimerOffAt2Ms) {
  clsCallStack queue;
  EXPECT_EQ(queue.StackCount(), 0);
  EXPECT_EQ(queue.CallStackSize(), 10);
  // There is no last record before the first append; afterwards one is kept even when the queue is
  // emptied.
  EXPECT_EQ(queue.ClsStackInfo(), nullptr);
  EXPECT_FALSE(queue.TimeControl().TimerEnabled());
  EXPECT_EQ(queue.TimeControl().Intervall(), 2);
}

TEST_F(JobQueue, TrimmingRunsBeforeTheAppendSoElevenRecordsStay) {
  clsCallStack queue;
  for (int i = 1; i <= 11; ++i) queue.AddToList(kDisplayPropertyScope, std::to_string(i));
  EXPECT_EQ(queue.StackCount(), 11);  // the eleventh append found 10, not more than 10: nothing trimmed

  queue.AddToList(kDisplayPropertyScope, "12");
  // The twelfth append finds 11, more than 10, so "1" is dropped to get down to 10 and "12" makes
  // it 11 again.
  EXPECT_EQ(queue.StackCount(), 11);
  EXPECT_EQ(Sources(queue), (std::vector<std::string>{"2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
  EXPECT_EQ(queue.ClsStackInfo()->Source, "12");
  EXPECT_EQ(queue.ClsStackInfo()->StackCall, kDisplayPropertyScope);
}

TEST_F(JobQueue, ASmallerThresholdTrimsTheOldestDownToItFirst) {
  clsCallStack queue;
  for (int i = 1; i <= 6; ++i) queue.AddToList("x", std::to_string(i));
  queue.SetCallStackSize(2);
  // Six records are cut to the newest two, "5" and "6", before "7" is added, so the queue holds
  // the threshold plus one.
  queue.AddToList("x", "7");
  EXPECT_EQ(Sources(queue), (std::vector<std::string>{"5", "6", "7"}));
}

TEST_F(JobQueue, TwelveRequestsBetweenTwoTicksRunRequestTwoAndDropTheRest) {
  clsCallStack queue;
  // Request 1 is lost to trimming at the twelfth append, which leaves 2 to 12. The timer then
  // takes the oldest of these and discards the other ten.
  for (int i = 1; i <= 12; ++i) queue.AddToList(kDisplayPropertyTable, std::to_string(i));
  queue.DoStackJobs();
  EXPECT_TRUE(queue.TimeControl().TimerEnabled());
  EXPECT_TRUE(opened_.empty());  // never inside the tick that armed it

  RunTimer(queue);

  EXPECT_EQ(opened_, std::vector<std::string>{"2/2"});
  EXPECT_EQ(queue.StackCount(), 0);
  // The current record is now the one that ran, no longer the one added last.
  EXPECT_EQ(queue.ClsStackInfo()->Source, "2");
  EXPECT_FALSE(queue.TimeControl().TimerEnabled());
}

TEST_F(JobQueue, OnlyTheEarlierOfADiagramAndATableRequestOpensTheDialog) {
  clsCallStack queue;
  queue.AddToList(kDisplayPropertyScope, "4");
  queue.AddToList(kDisplayPropertyTable, "1");
  queue.DoStackJobs();
  RunTimer(queue);
  EXPECT_EQ(opened_, std::vector<std::string>{"4/1"});
  EXPECT_EQ(queue.StackCount(), 0);
}

TEST_F(JobQueue, ATableRequestForLayoutThreeOpensItAsATable) {
  clsCallStack queue;
  queue.AddToList(kDisplayPropertyTable, "3");
  queue.DoStackJobs();
  RunTimer(queue);
  EXPECT_EQ(opened_, std::vector<std::string>{"3/2"});
}

TEST_F(JobQueue, AClearBetweenArmingAndTheTimerLeavesNothingToRun) {
  clsCallStack queue;
  queue.AddToList(kDisplayPropertyScope, "1");
  queue.DoStackJobs();
  // The timer has been armed already, so its handler must cope with a queue that was emptied in
  // the meantime.
  queue.Clear();  // a run was started
  RunTimer(queue);
  EXPECT_TRUE(opened_.empty());
  EXPECT_FALSE(queue.TimeControl().TimerEnabled());
}

TEST_F(JobQueue, ArmingAnEmptyQueueFiresOnceAndDoesNothing) {
  clsCallStack queue;
  queue.DoStackJobs();
  queue.DoStackJobs();
  RunTimer(queue);
  EXPECT_TRUE(opened_.empty());
  EXPECT_FALSE(queue.TimeControl().TimerEnabled());
}

TEST_F(JobQueue, ArmingTwiceStillRunsTheJobOnce) {
  clsCallStack queue;
  queue.AddToList(kDisplayPropertyScope, "0");
  queue.DoStackJobs();
  queue.DoStackJobs();
  RunTimer(queue);
  // RunTimer returns as soon as the timer is off. Going on for 30 ms, long against the 2 ms
  // interval, gives a wrongly repeated shot time to show up.
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 30) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  EXPECT_EQ(opened_, std::vector<std::string>{"0/1"});
}

TEST_F(JobQueue, AnUnknownJobKindEmptiesTheQueueAndOpensNothing) {
  clsCallStack queue;
  // This record is the oldest and therefore the one taken; the valid request behind it is dropped
  // with it.
  queue.AddToList("display property call scope", "1");  // kinds compare with letter case
  queue.AddToList(kDisplayPropertyScope, "2");
  queue.DoStackJobs();
  RunTimer(queue);
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(queue.StackCount(), 0);
}

TEST_F(JobQueue, TheDialogOpensWithTheQueueAlreadyEmptyAndTheTimerOff) {
  clsCallStack queue;
  // Both start with the opposite of what is expected, so a dialog that never opened fails the
  // test. Emptying the queue only after the dialog would also delete any job queued from inside
  // it.
  int16_t countInside = -1;
  bool timerInside = true;
  ShellHook().showGraphSettings = [&](int16_t, int16_t) {
    countInside = queue.StackCount();
    timerInside = queue.TimeControl().TimerEnabled();
  };
  queue.AddToList(kDisplayPropertyScope, "1");
  queue.AddToList(kDisplayPropertyScope, "2");
  queue.DoStackJobs();
  RunTimer(queue);
  EXPECT_EQ(countInside, 0);
  EXPECT_FALSE(timerInside);
}

TEST_F(JobQueue, ClearEmptiesTheQueueAndKeepsTheRecordHandledLast) {
  clsCallStack queue;
  // Clearing a queue that never held anything must do no harm either.
  queue.Clear();
  for (int i = 0; i < 5; ++i) queue.AddToList("x", std::to_string(i));
  queue.Clear();
  EXPECT_EQ(queue.StackCount(), 0);
  // The last record has to stay alive although the queue has let go of it.
  ASSERT_NE(queue.ClsStackInfo(), nullptr);
  EXPECT_EQ(queue.ClsStackInfo()->Source, "4");
}

// Text without a leading number gives 0, while a number outside the 16-bit range gives no value at
// all. Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. An exponent is read as
// part of the number: "1e9" is out of range, not 1.
TEST(JobLayoutIndexTest, TheLeadingNumberOfTheSourceRoundedHalfToEven) {
  struct Case {
    const char* source;
    std::optional<int16_t> expected;
  };
  const Case cases[] = {
      {"3", 3}, {" 7", 7}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"2.5", 2}, {"3.5", 4}, {"-1", -1},
      {"32767", 32767}, {"32768", std::nullopt}, {"-32769", std::nullopt}, {"1e9", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(JobLayoutIndex(c.source), c.expected);
  }
}

TEST_F(JobQueue, ASourceOutsideTheLayoutRangeOpensNothing) {
  clsCallStack queue;
  // 99999 is above 32767, so there is no layout index and the job ends without a dialog.
  queue.AddToList(kDisplayPropertyScope, "99999");
  queue.DoStackJobs();
  RunTimer(queue);
  EXPECT_TRUE(opened_.empty());
}

TEST_F(JobQueue, TheProgramWideQueueIsOneInstance) {
  EXPECT_EQ(&CallStack(), &CallStack());
  // This queue outlives the single test, so it is cleared before its count is checked.
  CallStack().Clear();
  EXPECT_EQ(CallStack().StackCount(), 0);
}

}  // namespace
}  // namespace ignova
