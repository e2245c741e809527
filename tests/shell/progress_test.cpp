// The beat by which a long loop under the progress window lets messages run: by the time passed, never
// only by the percent the bar moved, however long each step of the loop takes.
#include "shell/progress.h"

#include "support/event_loop_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ignova {
namespace {

// A loop of `steps` steps of `stepMs` each on a clock of the test; every step calls the beat once.
struct BeatCase {
  int64_t stepMs;
  int steps;
};

class MessageBeat : public ::testing::TestWithParam<BeatCase> {
 protected:
  void TearDown() override { SetMessageBeatClock({}); }
  int64_t now_ = 0;
};

TEST_P(MessageBeat, MessagesRunOncePerBeatAndAtTheFirstStep) {
  const BeatCase c = GetParam();
  SetMessageBeatClock([this] { return now_; });
  std::vector<int64_t> times;
  test::EventLoopRuns runs([&] { times.push_back(now_); });
  for (int i = 0; i < c.steps; ++i) {
    LetMessagesRunWhenDue();
    now_ += c.stepMs;
  }
  ASSERT_FALSE(times.empty());
  EXPECT_EQ(times.front(), 0) << "the first step";
  // No longer than a beat and one step between two runs (and after the last one), none sooner than a
  // beat after the one before.
  for (size_t k = 1; k < times.size(); ++k) {
    EXPECT_LE(times[k] - times[k - 1], kMessageBeatMs + c.stepMs) << k;
    EXPECT_GE(times[k] - times[k - 1], kMessageBeatMs) << k;
  }
  EXPECT_LE(now_ - times.back(), kMessageBeatMs + c.stepMs);
}

INSTANTIATE_TEST_SUITE_P(Loops, MessageBeat,
                         ::testing::Values(BeatCase{1, 20000}, BeatCase{7, 3000}, BeatCase{249, 100},
                                           BeatCase{250, 100}, BeatCase{900, 20}));

TEST(MessageBeatClock, ANewClockStartsTheBeatAnew) {
  int64_t now = 1000;
  SetMessageBeatClock([&now] { return now; });
  int runs = 0;
  test::EventLoopRuns counted([&runs] { ++runs; });
  LetMessagesRunWhenDue();
  now += 10;
  LetMessagesRunWhenDue();
  EXPECT_EQ(runs, 1);
  SetMessageBeatClock([&now] { return now; });
  LetMessagesRunWhenDue();
  EXPECT_EQ(runs, 2);
  SetMessageBeatClock({});
}

}  // namespace
}  // namespace ignova
