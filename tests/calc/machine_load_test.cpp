/*
 * Checks how the load of the machine is read and judged. One function takes the runnable thread
 * count out of a loadavg text, another decides from that count, the caller's own threads and the
 * cores whether workers would find a free core. Both are tested with fixed values, and a last test
 * reads the running system, so it needs a platform that provides loadavg.
 */
#include "calc/machine_load.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace ignova {
namespace {

TEST(MachineLoad, TheRunnableThreadsAreTheFourthFieldOfLoadavg) {
  struct Case {
    std::string_view text;
    std::optional<int> runnable;
  };
  // Extra blanks and a missing last field are accepted. The fourth field needs plain digits on
  // both sides of the slash, so a sign, a letter or an empty side gives no value rather than a
  // partial number.
  for (const Case& c : {Case{"0.52 0.58 0.59 3/512 12345\n", 3}, Case{"6.18 6.30 4.67 9/181 3049", 9},
                        Case{"0.00 0.00 0.00 1/65", 1}, Case{"  1.00  2.00 3.00 12/900 7\n", 12},
                        Case{"", std::nullopt}, Case{"0.52 0.58 0.59", std::nullopt},
                        Case{"0.52 0.58 0.59 ", std::nullopt}, Case{"0.52 0.58 0.59 3 12345", std::nullopt},
                        Case{"0.52 0.58 0.59 /512 12345", std::nullopt}, Case{"0.52 0.58 0.59 3/ 1", std::nullopt},
                        Case{"0.52 0.58 0.59 x3/512 1", std::nullopt}, Case{"0.52 0.58 0.59 -3/512 1", std::nullopt},
                        Case{"0.52 0.58 0.59 3x/512 1", std::nullopt}}) {
    EXPECT_EQ(RunnableFromLoadavg(c.text), c.runnable) << "\"" << c.text << "\"";
  }
}

TEST(MachineLoad, NoCoreIsFreeWhenOthersKeepAllButTheCallersBusy) {
  struct Case {
    int runnable, ours, cores;
    bool noCoreFree;
  };
  // The answer is true once runnable - ours reaches cores - 1. With 15 runnable, 8 ours and 8
  // cores, 7 others meet the limit of 7; with 14 only 6 do. More own threads than runnable ones
  // gives a negative number, which counts as free.
  for (const Case& c : {Case{1, 1, 8, false}, Case{8, 8, 8, false}, Case{7, 1, 8, false}, Case{8, 1, 8, true},
                        Case{9, 1, 8, true}, Case{15, 8, 8, true}, Case{14, 8, 8, false}, Case{1, 1, 1, true},
                        Case{0, 3, 2, false}}) {
    EXPECT_EQ(NoCoreFreeForWorkers(c.runnable, c.ours, c.cores), c.noCoreFree)
        << c.runnable << " runnable, " << c.ours << " ours, " << c.cores << " cores";
  }
}

// The reading thread is runnable itself while it reads.
TEST(MachineLoad, ThisMachinesLoadIsRead) {
  const std::optional<int> runnable = RunnableThreadsNow();
  ASSERT_TRUE(runnable.has_value());
  EXPECT_GE(*runnable, 1);
  EXPECT_GE(UsableCores(), 1);
}

}  // namespace
}  // namespace ignova
