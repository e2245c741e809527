// The block rule: consecutive samples of one channel, continued past the end of the block.
#include "calc/block_stretch.h"

#include "shell/errors.h"

#include <gtest/gtest.h>

#include <numeric>

namespace ignova {
namespace {

// Checks TakeBlockStretch on rows that count upward from different bases, so each output value
// names the row and index it was read from. A stretch that fits into the block comes from the
// current row alone; one that runs over takes its head from the row before and its tail from the
// start of the current row.
std::vector<double> Ramp(int n, double first) {
  std::vector<double> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), first);
  return v;
}

TEST(BlockStretch, StretchEndingAtTheBlockEndIsTakenInOnePiece) {
  const auto row = Ramp(10, 0);
  const auto previous = Ramp(10, 100);
  std::vector<double> out;
  TakeBlockStretch(row, previous, 6, 4, 10.0, out);
  EXPECT_EQ(out, (std::vector<double>{6, 7, 8, 9}));
}

TEST(BlockStretch, PastTheEndTheHeadComesFromTheBlockBefore) {
  const auto row = Ramp(10, 0);
  const auto previous = Ramp(10, 100);
  std::vector<double> out;
  // 7 + 6 = 13 passes the block length of 10 by 3, so indices 7 to 9 come from the block before
  // and 0 to 2 from this one.
  TakeBlockStretch(row, previous, 7, 6, 10.0, out);
  EXPECT_EQ(out, (std::vector<double>{107, 108, 109, 0, 1, 2}));
}

TEST(BlockStretch, PastTheEndWithoutABlockBeforeTheHeadIsTheSameBlocksEnd) {
  const auto row = Ramp(10, 0);
  std::vector<double> out;
  TakeBlockStretch(row, row, 7, 6, 10.0, out);
  EXPECT_EQ(out, (std::vector<double>{7, 8, 9, 0, 1, 2}));
}

TEST(BlockStretch, AWholeCycleFromMidBlockJoinsBothPieces) {
  const auto row = Ramp(8, 0);
  const auto previous = Ramp(8, 50);
  std::vector<double> out;
  TakeBlockStretch(row, previous, 3, 8, 8.0, out);
  EXPECT_EQ(out, (std::vector<double>{53, 54, 55, 56, 57, 0, 1, 2}));
}

TEST(BlockStretch, PartsOutsideTheirRowRaiseSubscriptOutOfRange) {
  const auto row = Ramp(10, 0);
  const auto shortPrevious = Ramp(8, 100);
  std::vector<double> out;
  struct Case {
    const char* what;
    const std::vector<double>* head;
    int32_t start;
    int32_t count;
    double perBlock;
  };
  // Traced by case: 8 + 4 fits the nominal 12, but the row ends at 10; the head needs indices 8
  // and 9 of a row of 8; after a head of 5, the remaining 11 samples exceed the row's 10; index -1
  // precedes the row.
  for (const Case& c : {Case{"block shorter than its nominal size", &row, 8, 4, 12.0},
                        Case{"head beyond a shorter block before", &shortPrevious, 8, 4, 10.0},
                        Case{"stretch longer than the block", &row, 5, 16, 10.0},
                        Case{"negative start", &row, -1, 3, 10.0}}) {
    try {
      TakeBlockStretch(row, *c.head, c.start, c.count, c.perBlock, out);
      ADD_FAILURE() << "no error: " << c.what;
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), err::kSubscriptOutOfRange) << c.what;
    }
  }
}

TEST(BlockStretch, TheOutputBufferIsReusedAndReplaced) {
  const auto row = Ramp(10, 0);
  std::vector<double> out(50, -1.0);
  TakeBlockStretch(row, row, 0, 3, 10.0, out);
  EXPECT_EQ(out, (std::vector<double>{0, 1, 2}));
}

}  // namespace
}  // namespace ignova
