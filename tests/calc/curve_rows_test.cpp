#include "calc/curve_rows.h"

#include "calc/worker_pool.h"
#include "support/calculation_threads_kept.h"
#include "shell/errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace ignova::test {
namespace {

BoundedArray<double> Table(int32_t rows, int32_t samples) {
  BoundedArray<double> t;
  t.ReDim2(rows - 1, samples - 1);
  return t;
}

class CurveRowsTest : public ::testing::Test {
 protected:
  CalculationThreadsKept threads_;
};

TEST_F(CurveRowsTest, ReadsRowsOfTheFirstIndexFastestLayout) {
  BoundedArray<double> t = Table(3, 4);
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t i = 0; i < 4; ++i) t(r, i) = 10 * r + i;
  }
  std::vector<double> row;
  ReadTableRow(t, 2, row);
  EXPECT_EQ(row, (std::vector<double>{20, 21, 22, 23}));
  std::vector<std::vector<double>> rows;
  ReadTableRows(t, rows);
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_EQ(rows[1], (std::vector<double>{10, 11, 12, 13}));
  EXPECT_THROW(ReadTableRow(t, 3, row), Error);
}

// The whole-table passes take another path for each row count up to six (and eight when writing) and
// go block by block for more rows, with a last block that is not full; writes go out in blocks of eight
// samples and a rest. Large tables are split into sample ranges over the calculation threads, the
// last range shorter (sample counts that are no multiple of eight).
TEST_F(CurveRowsTest, WholeTablePassesForEveryRowCount) {
  for (const int threads : {1, 2, 3, kMostCalculationThreads}) {
    SetCalculationThreads(threads);
    for (int32_t rows = 1; rows <= 14; ++rows) {
      for (const int32_t samples : {1, 7, 8, 9, 63, 64, 65, 1000, 4099, 9001}) {
        SCOPED_TRACE(testing::Message() << threads << " threads, " << rows << " rows, " << samples << " samples");
        BoundedArray<double> t = Table(rows, samples);
        for (int32_t r = 0; r < rows; ++r) {
          for (int32_t i = 0; i < samples; ++i) t(r, i) = 1000.0 * r + i;
        }
        std::vector<std::vector<double>> read;
        ReadTableRows(t, read);
        ASSERT_EQ(read.size(), static_cast<size_t>(rows));
        for (int32_t r = 0; r < rows; ++r) {
          std::vector<double> one;
          ReadTableRow(t, r, one);
          ASSERT_EQ(read[static_cast<size_t>(r)], one) << r;
        }
        // Every row back through a deferred writer, in reverse order, each changed: one pass over the table.
        BoundedArray<double> back = Table(rows, samples);
        RowWriter writer(true);
        for (int32_t r = rows - 1; r >= 0; --r) {
          std::vector<double> curve = read[static_cast<size_t>(r)];
          for (double& v : curve) v = -v;
          writer.WriteOwned(back, r, curve);
        }
        writer.Flush();
        for (int32_t r = 0; r < rows; ++r) {
          for (int32_t i = 0; i < samples; ++i) ASSERT_EQ(back(r, i), -t(r, i)) << r << ", " << i;
        }
      }
    }
  }
}

// The same passes on blocks that start anywhere in memory (the streaming stores need 16-byte
// alignment, so a block off it takes ordinary stores in every range), with rows that start anywhere.
TEST_F(CurveRowsTest, InterleavedBlocksAtAnyAddress) {
  for (const int threads : {1, kMostCalculationThreads}) {
    SetCalculationThreads(threads);
    for (const size_t rows : {size_t{1}, size_t{4}, size_t{5}, size_t{8}, size_t{12}}) {
      for (const size_t samples : {size_t{15}, size_t{8191}, size_t{9001}}) {
        for (const size_t offset : {size_t{0}, size_t{1}}) {
          SCOPED_TRACE(testing::Message() << threads << " threads, " << rows << " rows, " << samples
                                          << " samples, offset " << offset);
          std::vector<double> table(rows * samples + 1, -1.0);
          double* block = table.data() + offset;
          for (size_t k = 0; k < rows * samples; ++k) block[k] = static_cast<double>(k);
          std::vector<std::vector<double>> read(rows, std::vector<double>(samples + 1, -2.0));
          std::vector<double*> to;
          for (std::vector<double>& row : read) to.push_back(row.data() + offset);
          ReadInterleaved(block, samples, to);
          for (size_t r = 0; r < rows; ++r) {
            for (size_t i = 0; i < samples; ++i) {
              ASSERT_EQ(to[r][i], static_cast<double>(i * rows + r)) << r << ", " << i;
            }
            ASSERT_EQ(read[r][offset == 0 ? samples : 0], -2.0) << "outside row " << r;
          }
          std::vector<double> back(rows * samples + 1, -3.0);
          std::vector<const double*> from(to.begin(), to.end());
          WriteInterleaved(from, samples, back.data() + offset);
          for (size_t k = 0; k < rows * samples; ++k) ASSERT_EQ(back[k + offset], static_cast<double>(k)) << k;
          ASSERT_EQ(back[offset == 0 ? rows * samples : 0], -3.0) << "outside the block";
        }
      }
    }
  }
}

TEST_F(CurveRowsTest, DeferredWritesGiveWhatImmediateWritesGive) {
  const std::vector<std::vector<double>> curves = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  for (const std::vector<int32_t>& order : {std::vector<int32_t>{0, 1, 2}, std::vector<int32_t>{2, 0, 1},
                                            std::vector<int32_t>{1, 2}}) {
    BoundedArray<double> direct = Table(3, 4), deferred = Table(3, 4), other = Table(2, 3);
    RowWriter writer(true);
    for (int32_t r : order) {
      WriteTableRow(direct, r, curves[r]);
      std::vector<double> owned = curves[r];
      writer.WriteOwned(deferred, r, owned);
    }
    writer.Write(other, 1, curves[0]);
    EXPECT_NE(deferred, direct) << "nothing written before the flush";
    writer.FlushTable(deferred);
    EXPECT_EQ(deferred, direct);
    EXPECT_EQ(other(1, 0), 0.0);
    writer.Flush();
    EXPECT_EQ(other(1, 2), 3.0);
  }
}

// Two tables' passes prepared together and their ranges run interleaved, in reverse order (as a shared
// batch may run them): the tables hold what FlushTable writes, and once forgotten the rows are not
// written again by a later flush.
TEST_F(CurveRowsTest, TablePassesWriteWhatTheFlushWrites) {
  for (const int threads : {1, 3, kMostCalculationThreads}) {
    SetCalculationThreads(threads);
    for (const int32_t rows : {1, 5, 8, 12}) {
      for (const size_t samples : {size_t{0}, size_t{1}, size_t{9}, size_t{4099}, size_t{9001}}) {
        SCOPED_TRACE(testing::Message() << threads << " threads, " << rows << " rows, " << samples << " samples");
        const auto width = static_cast<int32_t>(std::max<size_t>(samples, 1));
        BoundedArray<double> first = Table(rows, width), second = Table(rows + 1, width);
        BoundedArray<double> firstFlushed = first, secondFlushed = second;
        RowWriter writer(true), reference(true);
        for (int32_t r = 0; r <= rows; ++r) {
          std::vector<double> curve(samples);
          for (size_t i = 0; i < samples; ++i) curve[i] = 1000.0 * r + static_cast<double>(i) + 0.5;
          if (r < rows) {
            writer.Write(first, r, curve);
            reference.Write(firstFlushed, r, curve);
          }
          for (double& v : curve) v = -v;
          writer.Write(second, rows - r, curve);
          reference.Write(secondFlushed, rows - r, curve);
        }
        RowWriter::TablePass a, b;
        ASSERT_TRUE(writer.PrepareTablePass(first, a));
        ASSERT_TRUE(writer.PrepareTablePass(second, b));
        for (size_t k = std::max(a.Ranges(), b.Ranges()); k-- > 0;) {
          if (k < b.Ranges()) b.WriteRange(k);
          if (k < a.Ranges()) a.WriteRange(k);
        }
        writer.ForgetTable(first);
        writer.ForgetTable(second);
        reference.Flush();
        EXPECT_EQ(first, firstFlushed);
        EXPECT_EQ(second, secondFlushed);
        first(0, 0) = second(0, 0) = 42.0;
        writer.Flush();
        EXPECT_EQ(first(0, 0), 42.0) << "forgotten rows written again";
        EXPECT_EQ(second(0, 0), 42.0) << "forgotten rows written again";
      }
    }
  }
}

// A table of which some rows are kept, or rows of different lengths, has no pass: its rows stay kept
// for FlushTable, which writes them row by row.
TEST_F(CurveRowsTest, TablesNotKeptWholeHaveNoPass) {
  BoundedArray<double> some = Table(3, 4), uneven = Table(2, 4);
  RowWriter writer(true);
  writer.Write(some, 0, std::vector<double>{1, 2, 3, 4});
  writer.Write(some, 2, std::vector<double>{5, 6, 7, 8});
  writer.Write(uneven, 0, std::vector<double>{1, 2, 3, 4});
  writer.Write(uneven, 1, std::vector<double>{9, 9});
  RowWriter::TablePass pass;
  EXPECT_FALSE(writer.PrepareTablePass(some, pass));
  EXPECT_FALSE(writer.PrepareTablePass(uneven, pass));
  EXPECT_EQ(pass.Ranges(), 0U);
  writer.FlushTable(some);
  writer.FlushTable(uneven);
  EXPECT_EQ(some(2, 3), 8.0);
  EXPECT_EQ(some(1, 3), 0.0);
  EXPECT_EQ(uneven(1, 1), 9.0);
  EXPECT_EQ(uneven(1, 2), 0.0);
}

TEST_F(CurveRowsTest, DeferredRowsAreCheckedAtOnceAndKeepTheirLatestCurve) {
  BoundedArray<double> t = Table(2, 3);
  RowWriter writer(true);
  EXPECT_THROW(writer.Write(t, 0, std::vector<double>{1, 2, 3, 4}), Error);
  EXPECT_THROW(writer.Write(t, 2, std::vector<double>{1}), Error);
  writer.Write(t, 0, std::vector<double>{1, 1, 1});
  writer.Write(t, 0, std::vector<double>{2, 2, 2});
  writer.Flush();
  EXPECT_EQ(t(0, 1), 2.0);
  EXPECT_EQ(t(1, 1), 0.0);
}

}  // namespace
}  // namespace ignova::test
