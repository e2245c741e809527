#include "calc/way_chooser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ignova {
namespace {

constexpr int kCounted = WayChooser::kCounted;

// Runs `runs` times the way the chooser gives, each taking the time `timeOf(withWorkers, run)` [µs];
// the ways taken, 'W' with the workers and 'a' alone.
std::string Drive(WayChooser& chooser, int runs, const std::function<double(bool, int)>& timeOf) {
  std::string ways;
  for (int run = 0; run < runs; ++run) {
    const bool withWorkers = chooser.NextWithWorkers();
    ways += withWorkers ? 'W' : 'a';
    chooser.Note(withWorkers, timeOf(withWorkers, run) * 1e-6);
  }
  return ways;
}

std::function<double(bool, int)> Steady(double withWorkers, double alone) {
  return [=](bool workers, int) { return workers ? withWorkers : alone; };
}

std::string Repeated(char way, int times) { return std::string(static_cast<size_t>(times), way); }

constexpr int kAgainAfter = WayChooser::kOtherWayAgainAfter;

// Past the first runs of each way.
void Settle(WayChooser& chooser, const std::function<double(bool, int)>& timeOf) {
  ASSERT_EQ(Drive(chooser, 2 * kCounted, timeOf), Repeated('W', kCounted) + Repeated('a', kCounted));
}

// Among runs with the workers one run goes alone now and then; among runs alone a row goes to the
// workers.
TEST(WayChooser, TheFasterWayIsTakenAndTheOtherTimedAgainNowAndThen) {
  struct Case {
    double withWorkers;
    double alone;
    std::string period;
  };
  for (const Case& c : {Case{30, 40, Repeated('W', kAgainAfter) + 'a'},
                        Case{40, 30, Repeated('a', kAgainAfter) + Repeated('W', kCounted)}}) {
    SCOPED_TRACE(testing::Message() << "with workers " << c.withWorkers << ", alone " << c.alone);
    WayChooser chooser;
    Settle(chooser, Steady(c.withWorkers, c.alone));
    EXPECT_EQ(Drive(chooser, 3 * static_cast<int>(c.period.size()), Steady(c.withWorkers, c.alone)),
              c.period + c.period + c.period);
  }
}

// On a virtual machine a run now and then loses the processor and takes many times as long, or a run
// of the way not taken is a lucky one; even two such runs in a row turn nothing.
TEST(WayChooser, OccasionalOutliersDecideNothing) {
  WayChooser chooser;
  Settle(chooser, Steady(30, 40));
  const int firstTry = kAgainAfter;  // the runs that go alone
  const int secondTry = 2 * kAgainAfter + 1;
  const std::string ways = Drive(chooser, secondTry + 11, [&](bool workers, int run) {
    if (workers) return run == 5 || run == 6 ? 490.0 : 30.0;
    return run == firstTry || run == secondTry ? 5.0 : 40.0;
  });
  const std::string period = Repeated('W', kAgainAfter) + 'a';
  EXPECT_EQ(ways, period + period + Repeated('W', 10));
}

// Other programs come to keep the cores busy: the workers' runs take three times as long, and the
// batches stay on the calling thread after three such runs. When the load leaves, the next row with the
// workers brings them back.
TEST(WayChooser, ALastingChangeTurnsTheChoice) {
  WayChooser chooser;
  Settle(chooser, Steady(30, 40));
  EXPECT_EQ(Drive(chooser, 10, Steady(90, 40)), "WWWaaaaaaa");
  const int rowAfter = kAgainAfter - 10;  // the ten runs above count too
  const std::string expected = Repeated('a', rowAfter) + Repeated('W', kCounted) + Repeated('W', 5);
  EXPECT_EQ(Drive(chooser, static_cast<int>(expected.size()), Steady(30, 40)), expected);
}

// Runs not noted (they ended early, or woke the workers) leave the first runs open until enough of
// each way are noted.
TEST(WayChooser, RunsNotNotedDoNotCount) {
  WayChooser chooser;
  for (int run = 0; run < 5; ++run) EXPECT_TRUE(chooser.NextWithWorkers());
  for (int run = 0; run < kCounted; ++run) chooser.Note(true, 30e-6);
  for (int run = 0; run < 5; ++run) EXPECT_FALSE(chooser.NextWithWorkers());
  for (int run = 0; run < kCounted; ++run) chooser.Note(false, 40e-6);
  EXPECT_TRUE(chooser.NextWithWorkers());
}

}  // namespace
}  // namespace ignova
