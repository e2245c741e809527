// Rows of the (row, sample) tables of a cycle record, read into and written from contiguous curves.
//
// The record tables keep the first index fastest (the layout their files use), so one row's samples
// lie a whole column apart; the calculations work on contiguous copies. A cycle's tables are usually not
// in the cache (the ring holds many cycles), so a calculation that produces every row of a table reads
// and writes them in one pass over the table (ReadTableRows, RowWriter in deferred mode) instead of one
// strided pass per row.
#pragma once

#include "params/bounded_array.h"
#include "params/variant.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace ignova {

// Samples 0..Count(1)-1 of row `row` of a two-dimensional table into `out` (resized). A table that is
// not two-dimensional or a row outside it raises Error 9.
void ReadTableRow(const BoundedArray<double>& table, int32_t row, std::vector<double>& out);

// The rows of a block of `samples` samples stored sample by sample (row index fastest): row r from
// table[i × rows.size() + r] into rows[r][i]. WriteInterleaved the other way. The passes are split by
// sample ranges over the calculation's workers; the values are copies, the same for any split.
void ReadInterleaved(const double* table, size_t samples, std::span<double* const> rows);
void WriteInterleaved(std::span<const double* const> rows, size_t samples, double* table);

// Every row of a two-dimensional table, row r into rows[r - lower bound] (resized), in one pass.
void ReadTableRows(const BoundedArray<double>& table, std::vector<std::vector<double>>& rows);

// Writes `curve` into row `row`, sample i to column i. A row outside the table, or a curve longer than
// the table's rows (a table sized with its stage switched off holds one sample per row), raises Error 9
// before anything is written.
void WriteTableRow(BoundedArray<double>& table, int32_t row, std::span<const double> curve);

// Raises Error 9 unless `samples` samples fit into row `row` of the table (WriteTableRow's check).
void CheckRowFits(const BoundedArray<double>& table, int32_t row, size_t samples);

// The table held by a variant field (QHCurves, IHCurves); a field holding no table of doubles raises
// Error 13 (type mismatch).
BoundedArray<double>& VariantTable(Variant& field);

// Where the stages put their rows. Immediate (the default) writes each row as it comes; deferred keeps
// the rows (after the same checks, so a row that does not fit still fails at once) and writes them all
// with Flush, table by table, in one pass over each table. A deferred writer takes rows from several
// threads at once (the calculation's workers, each writing rows of its own); Flush runs after them.
class RowWriter {
 public:
  explicit RowWriter(bool deferred = false) : deferred_(deferred) {}
  RowWriter(const RowWriter&) = delete;
  RowWriter& operator=(const RowWriter&) = delete;

  void Write(BoundedArray<double>& table, int32_t row, std::span<const double> curve);
  // The same for a curve the caller no longer needs: a deferred writer takes its buffer instead of a
  // copy and leaves `curve` with unspecified contents.
  void WriteOwned(BoundedArray<double>& table, int32_t row, std::vector<double>& curve);
  // Writes every kept row into its table and forgets them; the buffers stay for the next cycle.
  void Flush();
  // The same for the rows of one table only.
  void FlushTable(const BoundedArray<double>& table);

  // One table's rows written in sample ranges, as tasks that may share a batch on the workers with the
  // passes of other tables (several flushes then cost one join instead of one each). WriteRange never
  // throws; the ranges together write exactly what FlushTable writes.
  class TablePass {
   public:
    size_t Ranges() const { return ranges_; }
    void WriteRange(size_t k) const;

   private:
    friend class RowWriter;
    std::vector<const double*> rows_;
    size_t samples_ = 0;
    size_t step_ = 0;
    size_t ranges_ = 0;
    double* table_ = nullptr;
  };
  // Sets up `pass` for the table when every row of it is kept, all of one length (the case FlushTable
  // writes in one pass), and returns true; the rows stay kept until ForgetTable, so write every range
  // first. Otherwise false: FlushTable writes that table row by row.
  bool PrepareTablePass(const BoundedArray<double>& table, TablePass& pass);
  // Forgets the kept rows of a table (after its pass has written them).
  void ForgetTable(const BoundedArray<double>& table);

 private:
  struct Pending {
    BoundedArray<double>* table = nullptr;
    int32_t row = 0;
    size_t buffer = 0;  // index into buffers_
  };
  std::vector<double>& BufferFor(BoundedArray<double>& table, int32_t row);
  // Writes the first `count` kept rows of pending_, all of one table.
  void WriteRows(size_t count);
  // Moves the kept rows of `table` to the front of pending_, in row order; their count.
  size_t GatherTable(const BoundedArray<double>& table);
  // With the first `count` entries of pending_ all the rows of one table, all of one length: their
  // sources into `sources`, and the length.
  bool WholeTable(size_t count, std::vector<const double*>& sources, size_t& samples) const;

  bool deferred_;
  std::mutex mutex_;  // guards pending_ and buffers_ while rows come in
  std::vector<Pending> pending_;
  std::vector<std::vector<double>> buffers_;
  size_t buffersUsed_ = 0;
};

// The writer of the calls that write at once.
RowWriter& ImmediateRows();

}  // namespace ignova
