#include "calc/curve_rows.h"

#include "calc/worker_pool.h"
#include "shell/errors.h"

#include <algorithm>
#include <cstdint>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ignova {

namespace {

// How far ahead of a pass over a record table its lines are asked for [doubles]: two pages, so that the
// next page is on its way when the pass reaches it (a hardware prefetcher stops at page boundaries).
constexpr size_t kPrefetchAhead = 1024;

// Asks for table[offset] to be read (or, `forWriting`, to be owned for writing) when it lies inside
// the table of `size` doubles.
inline void Prefetch(const double* table, size_t offset, size_t size, bool forWriting = false) {
  if (offset >= size) return;
  if (forWriting) {
    __builtin_prefetch(table + offset, 1);
  } else {
    __builtin_prefetch(table + offset, 0);
  }
}

template <size_t K>
void DeinterleaveFixed(const double* table, size_t samples, double* const* rows) {
  double* dst[K];
  for (size_t r = 0; r < K; ++r) dst[r] = rows[r];
  const size_t size = samples * K;
  for (size_t i = 0; i < samples; ++i) {
    Prefetch(table, i * K + kPrefetchAhead, size);
    for (size_t r = 0; r < K; ++r) dst[r][i] = table[i * K + r];
  }
}

// Whole tables are written past the caches: a stored cycle's tables are not read again soon (the
// ring holds many cycles), and a store that misses the cache would first read the line it writes.
#if defined(__SSE2__)
constexpr bool kStreamingStores = true;
inline void StreamPair(double* to, const double* from) { _mm_stream_pd(to, _mm_load_pd(from)); }
inline void StreamsDone() { _mm_sfence(); }
#else
constexpr bool kStreamingStores = false;
inline void StreamPair(double* to, const double* from) { std::copy(from, from + 2, to); }
inline void StreamsDone() {}
#endif

template <size_t K>
void InterleaveFixed(const double* const* rows, size_t samples, double* table) {
  const double* src[K];
  for (size_t r = 0; r < K; ++r) src[r] = rows[r];
  size_t i = 0;
  if (kStreamingStores && reinterpret_cast<uintptr_t>(table) % 16 == 0) {
    // Blocks of eight samples (K whole lines' worth) gathered in order, then streamed out in pairs.
    constexpr size_t kBlock = 8;
    alignas(16) double block[kBlock * K];
    for (; i + kBlock <= samples; i += kBlock) {
      for (size_t s = 0; s < kBlock; ++s) {
        for (size_t r = 0; r < K; ++r) block[s * K + r] = src[r][i + s];
      }
      double* to = table + i * K;
      for (size_t q = 0; q < kBlock * K; q += 2) StreamPair(to + q, block + q);
    }
    StreamsDone();
  }
  const size_t size = samples * K;
  for (; i < samples; ++i) {
    Prefetch(table, i * K + kPrefetchAhead, size, true);
    for (size_t r = 0; r < K; ++r) table[i * K + r] = src[r][i];
  }
}

void CheckRow(const BoundedArray<double>& table, int32_t row) {
  if (table.Rank() != 2 || row < table.Lower(0) || row > table.Upper(0)) ThrowSubscriptOutOfRange();
}

void CheckFits(const BoundedArray<double>& table, int32_t row, std::span<const double> curve) {
  CheckRow(table, row);
  if (curve.size() > static_cast<size_t>(table.Count(1))) ThrowSubscriptOutOfRange();
}

// The rows of a table of `rows.size()` rows stored sample by sample (row index fastest): row r from
// table[i × rows + r]. The table is read once, in order, as it is usually not in the cache.
void DeinterleaveRange(const double* table, size_t samples, std::span<double* const> rows) {
  const size_t count = rows.size();
  switch (count) {
    case 1:
      std::copy(table, table + samples, rows[0]);
      return;
    case 2:
      return DeinterleaveFixed<2>(table, samples, rows.data());
    case 3:
      return DeinterleaveFixed<3>(table, samples, rows.data());
    case 4:
      return DeinterleaveFixed<4>(table, samples, rows.data());
    case 5:
      return DeinterleaveFixed<5>(table, samples, rows.data());
    case 6:
      return DeinterleaveFixed<6>(table, samples, rows.data());
    default:
      break;
  }
  // More rows: blocks of samples, each read from memory once and spread over the rows from the cache.
  constexpr size_t kBlock = 64;
  for (size_t start = 0; start < samples; start += kBlock) {
    const size_t end = std::min(samples, start + kBlock);
    for (size_t k = start * count; k < end * count; k += 8) Prefetch(table, k + kPrefetchAhead, samples * count);
    for (size_t r = 0; r < count; ++r) {
      double* dst = rows[r];
      const double* src = table + r;
      for (size_t i = start; i < end; ++i) dst[i] = src[i * count];
    }
  }
}

// The same the other way: row r of `rows` into table[i × rows + r], written once, in order.
void InterleaveRange(std::span<const double* const> rows, size_t samples, double* table) {
  const size_t count = rows.size();
  switch (count) {
    case 1:
      return InterleaveFixed<1>(rows.data(), samples, table);
    case 2:
      return InterleaveFixed<2>(rows.data(), samples, table);
    case 3:
      return InterleaveFixed<3>(rows.data(), samples, table);
    case 4:
      return InterleaveFixed<4>(rows.data(), samples, table);
    case 5:
      return InterleaveFixed<5>(rows.data(), samples, table);
    case 6:
      return InterleaveFixed<6>(rows.data(), samples, table);
    case 8:
      return InterleaveFixed<8>(rows.data(), samples, table);
    default:
      break;
  }
  // More rows: blocks of samples gathered from the rows in the cache, each block written once, in order.
  constexpr size_t kBlock = 64;
  thread_local std::vector<double> block;
  block.resize(kBlock * count);
  const bool streaming = kStreamingStores && reinterpret_cast<uintptr_t>(table) % 16 == 0;
  for (size_t start = 0; start < samples; start += kBlock) {
    const size_t end = std::min(samples, start + kBlock);
    for (size_t r = 0; r < count; ++r) {
      const double* src = rows[r];
      for (size_t i = start; i < end; ++i) block[(i - start) * count + r] = src[i];
    }
    const size_t values = (end - start) * count;
    double* to = table + start * count;
    size_t q = 0;
    // Whole blocks start on a multiple of 64 samples, so stay 16-byte aligned.
    for (; streaming && q + 2 <= values; q += 2) StreamPair(to + q, block.data() + q);
    std::copy(block.begin() + static_cast<std::ptrdiff_t>(q), block.begin() + static_cast<std::ptrdiff_t>(values),
              to + q);
  }
  if (streaming) StreamsDone();
}

// Sample ranges of a whole-table pass smaller than this many values are not worth a worker.
constexpr size_t kLeastValuesPerRange = 4096;
// Range borders lie on multiples of this many samples: a range of a table starts on a cache line of
// its own (for any row count, when the table does), as the streaming stores want.
constexpr size_t kRangeStep = 8;

struct RangeSplit {
  size_t step;    // samples per range (the last may hold fewer)
  size_t ranges;  // at least one, also for no samples
};

// How a whole-table pass over `samples` samples of `rows` rows is split into sample ranges for the
// calculation's workers.
RangeSplit SplitSamples(size_t samples, size_t rows) {
  const size_t most = samples * rows / kLeastValuesPerRange;
  const size_t wanted = std::min(static_cast<size_t>(CalculationThreads()), std::max<size_t>(most, 1));
  if (wanted <= 1) return {samples, 1};
  const size_t step = ((samples + wanted - 1) / wanted + kRangeStep - 1) / kRangeStep * kRangeStep;
  return {step, (samples + step - 1) / step};
}

// Runs part(first, past) for sample ranges that together cover 0 .. samples - 1 of a table of `rows`
// rows, side by side on the calculation's workers.
template <typename Part>
void BySampleRanges(size_t samples, size_t rows, Part&& part) {
  const RangeSplit split = SplitSamples(samples, rows);
  if (split.ranges == 1) {
    part(0, samples);
    return;
  }
  RunSideBySide(split.ranges,
                [&](size_t k) { part(k * split.step, std::min(samples, (k + 1) * split.step)); });
}

// The rows from sample `first` on (`rows` itself from sample 0), in a buffer of this thread.
template <typename T>
std::span<T* const> RowsFrom(std::span<T* const> rows, size_t first) {
  if (first == 0) return rows;
  thread_local std::vector<T*> shifted;
  shifted.resize(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) shifted[r] = rows[r] + first;
  return shifted;
}

// Samples [first, past) of every row into their places in the table that interleaves the rows.
void InterleaveSamples(std::span<const double* const> rows, size_t first, size_t past, double* table) {
  InterleaveRange(RowsFrom(rows, first), past - first, table + first * rows.size());
}

}  // namespace

void ReadInterleaved(const double* table, size_t samples, std::span<double* const> rows) {
  BySampleRanges(samples, rows.size(), [&](size_t first, size_t past) {
    DeinterleaveRange(table + first * rows.size(), past - first, RowsFrom(rows, first));
  });
}

void WriteInterleaved(std::span<const double* const> rows, size_t samples, double* table) {
  BySampleRanges(samples, rows.size(), [&](size_t first, size_t past) { InterleaveSamples(rows, first, past, table); });
}

void CheckRowFits(const BoundedArray<double>& table, int32_t row, size_t samples) {
  CheckRow(table, row);
  if (samples > static_cast<size_t>(table.Count(1))) ThrowSubscriptOutOfRange();
}

void ReadTableRow(const BoundedArray<double>& table, int32_t row, std::vector<double>& out) {
  CheckRow(table, row);
  const size_t rows = static_cast<size_t>(table.Count(0));
  const size_t samples = static_cast<size_t>(table.Count(1));
  const double* src = table.data() + (row - table.Lower(0));
  out.resize(samples);
  for (size_t i = 0; i < samples; ++i) out[i] = src[i * rows];
}

void ReadTableRows(const BoundedArray<double>& table, std::vector<std::vector<double>>& rows) {
  if (table.Rank() != 2) ThrowSubscriptOutOfRange();
  const size_t count = static_cast<size_t>(table.Count(0));
  const size_t samples = static_cast<size_t>(table.Count(1));
  rows.resize(count);
  thread_local std::vector<double*> dst;
  dst.resize(count);
  for (size_t r = 0; r < count; ++r) {
    rows[r].resize(samples);
    dst[r] = rows[r].data();
  }
  ReadInterleaved(table.data(), samples, dst);
}

void WriteTableRow(BoundedArray<double>& table, int32_t row, std::span<const double> curve) {
  CheckFits(table, row, curve);
  const size_t rows = static_cast<size_t>(table.Count(0));
  double* dst = table.data() + (row - table.Lower(0));
  for (size_t i = 0; i < curve.size(); ++i) dst[i * rows] = curve[i];
}

BoundedArray<double>& VariantTable(Variant& field) {
  BoundedArray<double>* table = field.ArrayIf<double>();
  if (table == nullptr) throw Error(err::kTypeMismatch, "Type mismatch: the curve table holds no numbers");
  return *table;
}

std::vector<double>& RowWriter::BufferFor(BoundedArray<double>& table, int32_t row) {
  // A row written twice before the flush keeps its latest curve.
  for (const Pending& p : pending_) {
    if (p.table == &table && p.row == row) return buffers_[p.buffer];
  }
  if (buffersUsed_ == buffers_.size()) buffers_.emplace_back();
  pending_.push_back({&table, row, buffersUsed_});
  return buffers_[buffersUsed_++];
}

void RowWriter::Write(BoundedArray<double>& table, int32_t row, std::span<const double> curve) {
  if (!deferred_) {
    WriteTableRow(table, row, curve);
    return;
  }
  CheckFits(table, row, curve);
  const std::lock_guard<std::mutex> lock(mutex_);
  BufferFor(table, row).assign(curve.begin(), curve.end());
}

void RowWriter::WriteOwned(BoundedArray<double>& table, int32_t row, std::vector<double>& curve) {
  if (!deferred_) {
    WriteTableRow(table, row, curve);
    return;
  }
  CheckFits(table, row, curve);
  const std::lock_guard<std::mutex> lock(mutex_);
  BufferFor(table, row).swap(curve);
}

size_t RowWriter::GatherTable(const BoundedArray<double>& table) {
  // The table's rows to the front, the others after them in their order.
  const auto mid = std::stable_partition(pending_.begin(), pending_.end(),
                                         [&table](const Pending& p) { return p.table == &table; });
  std::sort(pending_.begin(), mid, [](const Pending& a, const Pending& b) { return a.row < b.row; });
  return static_cast<size_t>(mid - pending_.begin());
}

bool RowWriter::WholeTable(size_t count, std::vector<const double*>& sources, size_t& samples) const {
  if (count == 0 || count != static_cast<size_t>(pending_.front().table->Count(0))) return false;
  samples = buffers_[pending_.front().buffer].size();
  sources.clear();
  for (size_t k = 0; k < count; ++k) {
    const std::vector<double>& row = buffers_[pending_[k].buffer];
    if (row.size() != samples) return false;
    sources.push_back(row.data());
  }
  return true;
}

void RowWriter::WriteRows(size_t count) {
  thread_local std::vector<const double*> sources;
  size_t samples = 0;
  if (WholeTable(count, sources, samples)) {
    // Every row of the table, all of the same length: one sequential pass.
    WriteInterleaved(sources, samples, pending_.front().table->data());
    return;
  }
  for (size_t k = 0; k < count; ++k) WriteTableRow(*pending_[k].table, pending_[k].row, buffers_[pending_[k].buffer]);
}

void RowWriter::Flush() {
  while (!pending_.empty()) FlushTable(*pending_.front().table);
  buffersUsed_ = 0;
}

void RowWriter::FlushTable(const BoundedArray<double>& table) {
  const size_t count = GatherTable(table);
  if (count == 0) return;
  WriteRows(count);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
  if (pending_.empty()) buffersUsed_ = 0;
}

bool RowWriter::PrepareTablePass(const BoundedArray<double>& table, TablePass& pass) {
  pass.ranges_ = 0;
  const size_t count = GatherTable(table);
  if (!WholeTable(count, pass.rows_, pass.samples_)) return false;
  const RangeSplit split = SplitSamples(pass.samples_, count);
  pass.step_ = split.step;
  pass.ranges_ = split.ranges;
  pass.table_ = pending_.front().table->data();
  return true;
}

void RowWriter::TablePass::WriteRange(size_t k) const {
  const size_t first = k * step_;
  const size_t past = std::min(samples_, first + step_);
  if (past <= first) return;
  InterleaveSamples(rows_, first, past, table_);
}

void RowWriter::ForgetTable(const BoundedArray<double>& table) {
  std::erase_if(pending_, [&table](const Pending& p) { return p.table == &table; });
  if (pending_.empty()) buffersUsed_ = 0;
}

RowWriter& ImmediateRows() {
  static RowWriter writer;
  return writer;
}

}  // namespace ignova
