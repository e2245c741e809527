/*
 * Turns a parameter set, with or without its measured cycles, into one sequential byte stream and
 * back. Items are recognised by position alone, so EncodeItems and DecodeFrom must walk them in
 * the same order, and the version in the file header decides which ones the decoder expects. Cycle
 * blocks carry no dimensions either: both directions derive them through StoredCycleShape from the
 * engine data and measurement parameters, which therefore come first in the stream. Where older
 * writers left the layout ambiguous, the decoder tries copies of its RecordReader and keeps the
 * one that fits.
 */
#include "params/data_file_format.h"

#include "params/engine_cycle.h"
#include "params/record_reader.h"
#include "params/record_writer.h"
#include "shell/errors.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

namespace ignova {

namespace {

// Highest layout ReadSensorDefinition can measure. Raising it also needs a branch there that reads
// the added fields.
constexpr int16_t kSensorLayoutMax = 3;

// AngleToIndex works with the engine constants in force; the shape of a stored parameter set needs the
// constants of that set, so they are put in place for the computation and restored afterwards.
class EngineCycleOverride {
 public:
  // The initialiser copies the current constants before the body overwrites them.
  explicit EngineCycleOverride(const EngineCycleValues& values) : saved_(EngineCycle()) { EngineCycle() = values; }
  // Restoring in the destructor also covers an exception thrown by the computation in between.
  ~EngineCycleOverride() { EngineCycle() = saved_; }
  // A copy would put the saved constants back a second time, at whatever moment it was destroyed.
  EngineCycleOverride(const EngineCycleOverride&) = delete;
  EngineCycleOverride& operator=(const EngineCycleOverride&) = delete;

 private:
  EngineCycleValues saved_;
};

const char* KindName(StoredFileKind kind) { return kind == StoredFileKind::Data ? "data file" : "parameter file"; }

// --- writing ---------------------------------------------------------------------------------------

void WriteFloats(RecordWriter& w, const BoundedArray<float>& a, int32_t count, float missing) {
  if (a.Rank() == 1 && a.Lower() == 0 && a.Count() == count) {
    w.ArrayAlone(a);
    return;
  }
  for (int32_t i = 0; i < count; ++i) w.Float32(a.Has(i) ? a[i] : missing);
}

bool HasElement2(const BoundedArray<double>& a, int32_t i, int32_t j) {
  if (a.Rank() != 2) return false;
  const ArrayDim& d0 = a.dims()[0];
  const ArrayDim& d1 = a.dims()[1];
  // The subtraction is done in 64 bits, as an index minus a far negative lower bound would
  // overflow int32_t. For lower 1 and count 3, index 3 passes because 3 - 1 < 3.
  return i >= d0.lower && static_cast<int64_t>(i) - d0.lower < d0.count && j >= d1.lower &&
         static_cast<int64_t>(j) - d1.lower < d1.count;
}

void WriteCurves(RecordWriter& w, const BoundedArray<double>& a, const CycleShape& shape) {
  // Writes nothing at all, which matches ReadCycleBlock leaving its curves without dimensions in
  // this case.
  if (shape.Samples < 1) return;
  const std::vector<ArrayDim> expected{ArrayDim{shape.Channels, 0}, ArrayDim{shape.Samples, 0}};
  // Compares the lower bounds as well as the counts; an array that differs in either goes through
  // the element loop.
  if (a.dims() == expected) {
    w.ArrayAlone(a);
    return;
  }
  // The channel runs fastest: (0,0), (1,0), ... and then (0,1). This has to remain the order
  // ArrayAlone uses, because the reader takes the curves back through ArrayAlone. Missing elements
  // become 0.
  for (int32_t j = 0; j < shape.Samples; ++j) {
    for (int32_t c = 0; c < shape.Channels; ++c) w.Float64(HasElement2(a, c, j) ? a(c, j) : 0.0);
  }
}

// Field for field the counterpart of ReadCycleBlock, where SampleStep comes back as ValidCount.
// The filtered, heat and derivative curves of the record are not stored.
void WriteCycleBlock(RecordWriter& w, const CycleRecord& cycle, const CycleShape& shape) {
  w.Int32(cycle.CycleNumber);
  w.Float32(cycle.Resolution);
  w.Int16(cycle.SampleStep);
  w.Value(cycle.Speed);
  WriteCurves(w, cycle.Curves, shape);
  WriteFloats(w, cycle.ZeroOffset, shape.Cylinders, 0.0F);
  w.Value(cycle.AQChannelValues);
}

void WriteCycles(RecordWriter& w, const SetFileRecords& r, const std::vector<CycleRecord>& cycles) {
  const int32_t n = r.MessParameter.ScopeBuffer;
  if (n < 0) throw Error(err::kInvalidProcedureCall, "A data file cannot store " + std::to_string(n) + " cycles.");
  // Checked before the loops index the buffer: n cycles plus the average record at index n, so a
  // ScopeBuffer of 50 needs 51 records.
  if (cycles.size() < static_cast<size_t>(n) + 1) {
    throw Error(err::kSubscriptOutOfRange, "The cycle buffer holds " + std::to_string(cycles.size()) +
                                               " records; " + std::to_string(n + 1) + " are to be stored.");
  }
  // A file of this version is read with the window end included.
  const CycleShape shape = StoredCycleShape(r.MotorData, r.MessParameter, 1);
  for (int32_t i = 0; i <= n; ++i) WriteCycleBlock(w, cycles[static_cast<size_t>(i)], shape);
  // Written even when 0, because the reader uses it to decide whether full-cycle blocks follow.
  // Those blocks come after all cycle blocks, not inside them.
  w.Int16(r.FullCycleMode);
  if (r.FullCycleMode == 0) return;
  for (int32_t i = 0; i <= n; ++i) {
    const CycleRecord& c = cycles[static_cast<size_t>(i)];
    // A cylinder without a result gets kNoValue here, not the 0 used for ZeroOffset. The order of
    // the three arrays is that of FullCycleValues1 to 3 on reading.
    WriteFloats(w, c.IMEP, shape.Cylinders, kNoValue);
    WriteFloats(w, c.PMEP, shape.Cylinders, kNoValue);
    WriteFloats(w, c.NMEP, shape.Cylinders, kNoValue);
  }
}

// --- reading ---------------------------------------------------------------------------------------

std::string ReadSensorDefinition(RecordReader& r) {
  const size_t start = r.position();
  const int16_t layout = r.Int16();
  // The layout number determines the length, so with an unknown one the start of the next item
  // could not be found.
  if (layout < 1 || layout > kSensorLayoutMax) {
    r.Fail("an unknown layout number " + std::to_string(layout) + " of the sensor definition");
  }
  for (int i = 0; i < 15; ++i) r.Int32();
  if (!r.Value().IsText()) r.Fail("a sensor name that is not a text");
  if (layout >= 2) r.Int16();
  if (layout >= 3) {
    for (int i = 0; i < 3; ++i) r.Int32();
  }
  return r.BytesSince(start);
}

// Item 5 is read when the engine data name a channel list. Some writers left it out when the list was
// empty while others wrote it anyway: in that case it is read on trial and kept only when the
// measurement parameters then follow.
void ReadChannelsAndMeasurement(RecordReader& r, SetFileRecords& f) {
  if (f.Version() < fv::kAcquisitionChannels) {
    r.Record(f.MessParameter);
    return;
  }
  // Tests for empty, not for zero: a stored count of 0 still means that the list follows.
  if (!f.MotorGeometry.AQChannelCount.IsEmpty()) {
    r.Record(f.AcquisitionChannels);
    f.HasAcquisitionChannels = true;
    r.Record(f.MessParameter);
    return;
  }
  // Reading moves only this copy; `r` stays at the start of the item until the trial has
  // succeeded.
  RecordReader trial = r;
  try {
    AcquisitionChannelsRecord channels = trial.Record<AcquisitionChannelsRecord>();
    MessParameterRecord measurement = trial.Record<MessParameterRecord>();
    // Moved over only after both records were read, so a failed trial leaves the decoded set
    // untouched.
    f.AcquisitionChannels = std::move(channels);
    f.MessParameter = std::move(measurement);
    f.HasAcquisitionChannels = true;
    r = trial;
    return;
  } catch (const Error&) {
  }
  // Reached after a failed trial, with `r` still where it was. HasAcquisitionChannels stays unset,
  // which later makes DefaultAcquisitionChannels supply the list.
  r.Record(f.MessParameter);
}

BoundedArray<float> ReadFloats(RecordReader& r, int32_t count, const char* what) {
  // The count is checked at four bytes a value before the array is allocated.
  r.CheckCount(count, 4, what);
  BoundedArray<float> a(0, count - 1);
  r.ArrayAlone(a);
  return a;
}

StoredCycle ReadCycleBlock(RecordReader& r, const CycleShape& shape) {
  StoredCycle c;
  c.CycleNumber = r.Int32();
  c.Resolution = r.Float32();
  c.ValidCount = r.Int16();
  c.Speed = r.Value();
  r.CheckCount(shape.CurveValues(), 8, "curve values");
  // The bounds must be set before ArrayAlone, since the stream holds only the values. ReDim2 takes
  // highest indices, hence the - 1 on both counts.
  if (shape.Samples >= 1) c.Curves.ReDim2(shape.Channels - 1, shape.Samples - 1);
  r.ArrayAlone(c.Curves);
  c.CylinderValues = ReadFloats(r, shape.Cylinders, "cylinder values");
  c.SlowChannelValues = r.Value();
  return c;
}

// Writers of 22006 to 22015 could leave surplus full-cycle blocks behind the real ones. A block whose
// first value is a plausible pressure (-888 to 888) counts as such a block and is skipped; anything else
// is the next item. The rule cannot tell a surplus block from the export channel top that follows (a
// small whole number reads as a tiny float), so every place where the skipping could stop is a
// candidate: the most skipped one first, back to none.
std::vector<RecordReader> SurplusBlockCandidates(const RecordReader& start, int32_t cylinders) {
  constexpr size_t kMaxCandidates = 64;
  // Three arrays per cycle, so 4 cylinders make a block of 12 floats or 48 bytes. StoredCycleShape
  // gives at least one cylinder; with 0 the loop would never advance.
  const size_t values = static_cast<size_t>(cylinders) * 3;
  std::vector<RecordReader> positions{start};
  RecordReader r = start;
  for (;;) {
    if (r.remaining() / 4 < values) break;
    // Probing on a copy keeps `r` at the end of the last accepted block if this one is rejected.
    RecordReader probe = r;
    const float first = probe.Float32();
    // Written as a negated range so that a NaN, for which both comparisons are false, also ends
    // the skipping.
    if (!(first >= -888.0F && first <= 888.0F)) break;
    for (size_t k = 1; k < values; ++k) probe.Float32();
    r = probe;
    positions.push_back(r);
    // Drops the candidate with the fewest skipped blocks, so the list never exceeds 64: the start
    // and the 63 furthest positions.
    if (positions.size() > kMaxCandidates) positions.erase(positions.begin() + 1);  // keep "none skipped"
  }
  // Reversed for the order of trial: after two accepted blocks the candidates are two, one and
  // none skipped.
  std::vector<RecordReader> candidates(positions.rbegin(), positions.rend());
  return candidates;
}

CycleShape ShapeOrFail(const RecordReader& r, const SetFileRecords& f) {
  try {
    // The last argument adds one sample for versions that store the window end as well; a wrong
    // choice would shift everything read after the first curves.
    return StoredCycleShape(f.MotorData, f.MessParameter, f.Version() >= fv::kWindowEndInclusive ? 1 : 0);
  } catch (const Error& e) {
    r.Fail(std::string("a measurement window that cannot be sized (") + e.what() + ")");
  }
}

// Reads items 11 to 13 and returns where item 14 may begin (one place, or the candidates after surplus
// full-cycle blocks).
std::vector<RecordReader> ReadCycles(RecordReader& r, DecodedSetFile& out, const BeforeCyclesCheck& check) {
  SetFileRecords& f = out.Records;
  const int32_t v = f.Version();
  const int32_t n = f.MessParameter.ScopeBuffer;
  if (n < 0) r.Fail("a stored cycle count of " + std::to_string(n));
  // Called before any cycle is read or allocated. The set passed in holds only the items up to the
  // sensor; export settings, header rows and project are not read yet.
  if (check) check(f);
  if (v < fv::kGeometryAndHeader) {
    r.ArrayAlone(out.LegacyCycles, static_cast<int64_t>(n) + 1);
    return {r};
  }
  const CycleShape shape = ShapeOrFail(r, f);
  // Adds up the fields of ReadCycleBlock, with 2 bytes for each of the two Values whatever they
  // hold. For 7000 curve values and 4 cylinders that is 12 + 56000 + 16 + 2 = 56030.
  const int64_t blockBytes = 4 + 4 + 2 + 2 + shape.CurveValues() * 8 + int64_t{shape.Cylinders} * 4 + 2;
  r.CheckCount(static_cast<int64_t>(n) + 1, static_cast<size_t>(blockBytes), "cycle blocks");
  // Reserved only after the count check, so a damaged cycle count is caught before it turns into
  // memory.
  out.Cycles.reserve(static_cast<size_t>(n) + 1);
  for (int32_t i = 0; i <= n; ++i) out.Cycles.push_back(ReadCycleBlock(r, shape));
  if (v < fv::kFullCycleBlocks) return {r};

  f.FullCycleMode = r.Int16();
  if (f.FullCycleMode == 0) return {r};
  for (StoredCycle& c : out.Cycles) {
    c.FullCycleValues1 = ReadFloats(r, shape.Cylinders, "full-cycle values");
    c.FullCycleValues2 = ReadFloats(r, shape.Cylinders, "full-cycle values");
    c.FullCycleValues3 = ReadFloats(r, shape.Cylinders, "full-cycle values");
    c.HasFullCycleValues = true;
  }
  // The caller continues from the returned positions, not from `r`, which stands before any
  // surplus block.
  if (v < fv::kNoSurplusFullCycleBlocks) return SurplusBlockCandidates(r, shape.Cylinders);
  return {r};
}

// Items 14 to 21.
void ReadTail(RecordReader& r, SetFileRecords& f) {
  const int32_t v = f.Version();
  if (v >= fv::kExportSettings) {
    f.ExportChannelTop = r.Int32();
    r.Record(f.ExportLayout);
    r.Record(f.Reserve1);
    r.Record(f.Reserve2);
  }
  if (v >= fv::kGeometryAndHeader) {
    r.Record(f.GlobalHeader);
    // At least one row is read even if the file states none, and CheckConsistent demands the same
    // minimum when the set is written again.
    if (f.GlobalHeader.EntryCount < 1) f.GlobalHeader.EntryCount = 1;
    r.ArrayAlone(f.HeaderEntries, f.GlobalHeader.EntryCount);
  }
  if (v >= fv::kProject) r.Record(f.Project);
  if (v >= fv::kBerechnungsParameter) r.Record(f.BerechnungsParameter);
}

// Reads the tail from the first candidate that reads to the end of the file, else from the first that
// reads at all; with none, the first candidate's failure stands.
void ReadTailFromCandidates(const std::vector<RecordReader>& candidates, SetFileRecords& f) {
  // With a single position there is nothing to choose, so its error reaches the caller directly.
  if (candidates.size() == 1) {
    RecordReader r = candidates.front();
    ReadTail(r, f);
    return;
  }
  std::optional<size_t> readable;
  std::exception_ptr firstFailure;
  for (size_t i = 0; i < candidates.size(); ++i) {
    RecordReader r = candidates[i];
    try {
      ReadTail(r, f);
    } catch (const Error&) {
      // Kept for the case that no candidate reads; the attempt may already have changed part of
      // `f`, which the next one overwrites.
      if (!firstFailure) firstFailure = std::current_exception();
      continue;
    }
    // Ending exactly at the end of the file is the strongest sign of the right position, so the
    // search stops. A tail that leaves bytes over is only remembered.
    if (r.AtEnd()) return;
    if (!readable) readable = i;
  }
  if (!readable) std::rethrow_exception(firstFailure);
  // Read once more because later attempts have overwritten `f` since this candidate succeeded.
  RecordReader r = candidates[*readable];
  ReadTail(r, f);
}

void CheckConsistent(const SetFileRecords& r) {
  // LayoutTop is the highest index, 2 for three layouts. The reader sizes the array from it, so a
  // mismatch would displace every later item.
  if (r.Layouts.empty() || r.Info.LayoutTop != static_cast<int64_t>(r.Layouts.size()) - 1) {
    throw Error(err::kInvalidProcedureCall, "The layout count does not match the layouts to be stored.");
  }
  if (r.GlobalHeader.EntryCount < 1 || r.HeaderEntries.size() != static_cast<size_t>(r.GlobalHeader.EntryCount)) {
    throw Error(err::kInvalidProcedureCall, "The header row count does not match the rows to be stored.");
  }
  // The sensor bytes are stored without a length. Parsing them here proves that they end exactly
  // where the decoder will stop.
  RecordReader sensor(r.SensorRecord, "sensor definition");
  ReadSensorDefinition(sensor);
  if (!sensor.AtEnd()) sensor.Fail("unexpected bytes after the sensor definition");
}

}  // namespace

CycleShape StoredCycleShape(const MotorDataRecord& motorData, const MessParameterRecord& messParameter,
                            int16_t windowEndInclusive) {
  CycleShape shape;
  shape.Cylinders = motorData.CylinderCount < 1 ? 1 : motorData.CylinderCount;
  const int32_t additional = motorData.AdditionalChannels < 0 ? 0 : motorData.AdditionalChannels;
  // One channel more than cylinders and additional channels together: 4 + 2 + 1 = 7.
  shape.Channels = shape.Cylinders + additional + 1;

  const int32_t pulsesPerCycle = messParameter.CdmPerCycle < 1 ? 720 : messParameter.CdmPerCycle;
  int32_t windowStart = messParameter.WindowStart;
  int32_t windowEnd = messParameter.WindowEnd;
  // An empty or reversed window falls back to -30..90, a width of 120.
  if (windowEnd - windowStart < 1) {
    windowStart = -30;
    windowEnd = 90;
  }
  const EngineCycleValues cycle = EngineCycleFor(motorData.EngineType);
  const int32_t pulses = static_cast<int32_t>(cycle.DegreesPerCycle) * messParameter.ResolutionIndex;
  // Divides as double, so fractions survive: 720 degrees, index 1 and 1440 pulses give 0.5 per
  // sample.
  const float resolution = static_cast<float>(static_cast<double>(pulses) / pulsesPerCycle);
  // Has to stay in scope until AngleToIndex has returned, since that call uses the constants in
  // force.
  const EngineCycleOverride constants(cycle);
  shape.Samples = static_cast<int16_t>(AngleToIndex(static_cast<float>(windowEnd - windowStart), resolution) +
                                       windowEndInclusive);
  return shape;
}

int64_t CycleBufferBytes(const MotorDataRecord& motorData, const MessParameterRecord& mp, int16_t windowEndInclusive,
                         bool allCurves) {
  const CycleShape shape = StoredCycleShape(motorData, mp, windowEndInclusive);
  const int64_t samples = shape.Samples < 1 ? 1 : shape.Samples;
  const bool knock = allCurves || mp.KnockOn;
  const bool heat = allCurves || mp.HeatReleaseOn;
  // The derivative curves are counted for the pressure rise maximum too, even when they are not
  // switched on themselves.
  const bool derivative = allCurves || mp.DerivativeOn.NumberOr(0) != 0 || mp.MaxPressureRiseOn.NumberOr(0) != 0;
  const int64_t cylinderCurves = (knock ? 2 : 0) + (heat ? 2 : 0) + (derivative ? 1 : 0);
  constexpr int64_t kPerCylinderValues = 64 * 16;  // the per-cylinder arrays of a record and its summary
  constexpr int64_t kPerRecord = 4096;
  // With all curves, 7 channels, 4 cylinders and 1000 samples: (7 + 5 * 4) * 1000 * 8 + 4 * 1024 +
  // 4096 = 224192 bytes.
  const int64_t perRecord = (shape.Channels + cylinderCurves * shape.Cylinders) * samples * 8 +
                            shape.Cylinders * kPerCylinderValues + kPerRecord;
  // One extra record for the block average. Adding it as int64_t keeps the largest ScopeBuffer
  // from overflowing.
  const int64_t records = (mp.ScopeBuffer < 1 ? 1 : mp.ScopeBuffer) + int64_t{1};
  return records * perRecord;
}

// Counts only the unbroken run from index 0: SampleStep values 2, 2, 0, 2 give 2. The limit leaves
// out the average record, and a negative scopeBuffer gives 0.
int32_t CountStoredCycles(const std::vector<CycleRecord>& cycles, int32_t scopeBuffer) {
  const int64_t limit = std::min<int64_t>(scopeBuffer, static_cast<int64_t>(cycles.size()));
  int32_t n = 0;
  while (n < limit && cycles[static_cast<size_t>(n)].SampleStep >= 1) ++n;
  return n;
}

namespace {

void EncodeItems(RecordWriter& w, const SetFileRecords& r, StoredFileKind kind, const std::vector<CycleRecord>& cycles) {
  // Comes before the first write, so an inconsistent set produces no output.
  CheckConsistent(r);
  // The version is written as given, while all items follow regardless of it; the header must
  // therefore carry a version for which the decoder reads them all.
  w.Record(r.Header);
  w.Record(r.Info);
  w.Record(r.MotorData);
  w.Record(r.MotorGeometry);
  w.Record(r.AcquisitionChannels);
  w.Record(r.MessParameter);
  w.ArrayAlone(r.Layouts);
  w.Int16(r.SensorIndex);
  w.Value(r.SensorName);
  for (char c : r.SensorRecord) w.Byte(static_cast<uint8_t>(c));
  if (kind == StoredFileKind::Data) WriteCycles(w, r, cycles);
  w.Int32(r.ExportChannelTop);
  w.Record(r.ExportLayout);
  w.Record(r.Reserve1);
  w.Record(r.Reserve2);
  w.Record(r.GlobalHeader);
  w.ArrayAlone(r.HeaderEntries);
  w.Record(r.Project);
  w.Record(r.BerechnungsParameter);
}

DecodedSetFile DecodeFrom(RecordReader& r, StoredFileKind kind, const BeforeCyclesCheck& check) {
  DecodedSetFile out;
  SetFileRecords& f = out.Records;
  r.Record(f.Header);
  const int32_t v = f.Version();
  // A file from a newer program returns with only its header filled, without an error, so callers
  // must compare the version before using the rest.
  if (v > kProgramVersionNumber) return out;

  r.Record(f.Info);
  r.Record(f.MotorData);
  // Must precede the channel list, whose presence is judged by AQChannelCount in this record.
  if (v >= fv::kGeometryAndHeader) r.Record(f.MotorGeometry);
  ReadChannelsAndMeasurement(r, f);
  if (f.Info.LayoutTop < 0) r.Fail("a layout count of " + std::to_string(f.Info.LayoutTop + 1));
  r.ArrayAlone(f.Layouts, static_cast<int64_t>(f.Info.LayoutTop) + 1);
  if (v >= fv::kSensorIndexAndName) {
    f.SensorIndex = r.Int16();
    f.SensorName = r.Value();
  }
  if (v >= fv::kSensorDefinition) f.SensorRecord = ReadSensorDefinition(r);
  // A parameter file has no cycles, so its tail starts right here and is the only candidate.
  const std::vector<RecordReader> tail = kind == StoredFileKind::Data ? ReadCycles(r, out, check) : std::vector{r};
  ReadTailFromCandidates(tail, f);
  return out;
}

}  // namespace

std::string EncodeSetFile(const SetFileRecords& r, StoredFileKind kind, const std::vector<CycleRecord>& cycles) {
  RecordWriter w;
  EncodeItems(w, r, kind, cycles);
  return w.Take();
}

bool EncodeSetFileTo(const SetFileRecords& r, StoredFileKind kind, const std::vector<CycleRecord>& cycles,
                     const std::function<bool(std::string_view)>& sink, size_t pieceBytes) {
  RecordWriter w(sink, pieceBytes);
  try {
    EncodeItems(w, r, kind, cycles);
  } catch (const RecordWriter::SinkRefused&) {
    return false;
  }
  // Hands over what is left in the last, partly filled piece; without it the end of the file would
  // be missing.
  return w.Flush();
}

FileHeader DecodeSetFileHeader(std::string_view bytes) {
  RecordReader r(bytes, "file");
  return r.Record<FileHeader>();
}

FileHeader DecodeSetFileHeader(const FileToRead& file) {
  RecordReader r(file, "file");
  return r.Record<FileHeader>();
}

// Compares the beginning only, so text or padding behind the expected words is accepted.
bool HasOwnHeaderText(const FileHeader& header) { return header.HeaderText.starts_with(kFileHeaderText); }

DecodedSetFile DecodeSetFile(std::string_view bytes, StoredFileKind kind, const BeforeCyclesCheck& check) {
  RecordReader r(bytes, KindName(kind));
  return DecodeFrom(r, kind, check);
}

DecodedSetFile DecodeSetFile(const FileToRead& file, StoredFileKind kind, const BeforeCyclesCheck& check) {
  RecordReader r(file, KindName(kind));
  return DecodeFrom(r, kind, check);
}

}  // namespace ignova
