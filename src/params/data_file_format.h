// The one format of parameter files ("*.cap", older "*.msp"), data files ("*.cad", older "*.msd") and
// the autosave file "$Autosave.cap": the items in their order, the per-cycle blocks, and the version
// numbers at which items came and went.
//
// Items, front to back: 1 header, 2 sizes, 3 engine data, 4 geometry (from 21000), 5 acquisition
// channels (from 21124), 6 measurement parameters, 7 layouts (alone), 8 sensor index and 9 sensor name
// (from 22025), 10 sensor definition (from 22026), 11 cycles, 12 full-cycle switch and 13 full-cycle
// blocks (data files; 12 and 13 from 22006), 14 export channel top, 15 export settings, 16 and 17
// reserves (from 21101), 18 global header and 19 header rows (from 21000), 20 customer project (from
// 21117), 21 calculation parameters (from 22000). Files before 21000 hold their cycles as whole records
// instead of items 11 to 13.
//
// Encoding and decoding are pure: they read and write only the structures given to them. The decoder
// reads a whole file into scratch structures and raises FileFormatError for anything that does not fit;
// the loader takes the scratch over only after that.
#pragma once

#include "params/cycle_records.h"
#include "params/file_records.h"
#include "params/global_header.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "params/project_record.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ignova {

class FileToRead;

enum class StoredFileKind { Parameter, Data };  // the autosave file is a parameter file

// Version numbers at which the stored form changed (a file "before" one has a smaller number).
namespace fv {
constexpr int32_t kWindowEndInclusive = 10400;
constexpr int32_t kCardOffset = 20109;
constexpr int32_t kGeometryAndHeader = 21000;
constexpr int32_t kExportSettings = 21101;
constexpr int32_t kExportOptionOrder = 21102;
constexpr int32_t kTriggerPulses = 21104;
constexpr int32_t kGeometryPerChannel = 21105;
constexpr int32_t kProject = 21117;
constexpr int32_t kAcquisitionChannels = 21124;
constexpr int32_t kBerechnungsParameter = 22000;
constexpr int32_t kCylinderOfChannel = 22001;
constexpr int32_t kFullCycleBlocks = 22006;
constexpr int32_t kSoiPerChannel = 22014;
constexpr int32_t kNoSurplusFullCycleBlocks = 22016;
constexpr int32_t kSensorIndexAndName = 22025;
constexpr int32_t kSensorDefinition = 22026;
}  // namespace fv

// The value that marks "no value" in the full-cycle arrays.
constexpr float kNoValue = -888.0F;

// Every record of a parameter or data file except the cycles. When decoding, the items a file's version
// lacks keep their default-constructed value; `HasAcquisitionChannels` tells whether item 5 was there.
struct SetFileRecords {
  FileHeader Header;
  FileInfoRecord Info;
  MotorDataRecord MotorData;
  MotorGeometryRecord MotorGeometry;
  AcquisitionChannelsRecord AcquisitionChannels;
  bool HasAcquisitionChannels = false;
  MessParameterRecord MessParameter;
  std::vector<DisplayLayout> Layouts;
  int16_t SensorIndex = 0;
  Variant SensorName;
  std::string SensorRecord;  // item 10 exactly as stored
  int16_t FullCycleMode = 0;
  int32_t ExportChannelTop = -1;
  DisplayLayout ExportLayout;
  FileReserve1Record Reserve1;
  FileReserve2Record Reserve2;
  GlobalHeaderRecord GlobalHeader;
  std::vector<GlobalHeaderEntry> HeaderEntries;
  ZELProjectRecord Project;
  BerechnungsParameterRecord BerechnungsParameter;

  int32_t Version() const { return VersionNumber(Header); }
};

// One per-cycle block of a file from 21000 on, with its full-cycle values when the file has them.
struct StoredCycle {
  int32_t CycleNumber = 0;
  float Resolution = 0;
  int16_t ValidCount = 0;
  Variant Speed;
  BoundedArray<double> Curves;           // (channel 0..C+A, sample 0..WP-1)
  BoundedArray<float> CylinderValues;    // 0..C-1
  Variant SlowChannelValues;
  bool HasFullCycleValues = false;
  BoundedArray<float> FullCycleValues1;  // 0..C-1 each
  BoundedArray<float> FullCycleValues2;
  BoundedArray<float> FullCycleValues3;
};

struct DecodedSetFile {
  SetFileRecords Records;
  std::vector<CycleRecord> LegacyCycles;  // data files before 21000: the whole records
  std::vector<StoredCycle> Cycles;        // data files from 21000: blocks 0..n
};

// The sizes of the arrays a per-cycle block stores alone. They follow from the parameter set exactly as
// the cycle buffer is built for it (at least one cylinder, no negative additional channels, the forced
// clock pulses and window, the resolution and window length of the engine's cycle).
struct CycleShape {
  int32_t Cylinders = 1;
  int32_t Channels = 1;     // C + A + 1
  int32_t Samples = 0;      // window points; no curve values when below 1
  int64_t CurveValues() const { return Samples < 1 ? 0 : static_cast<int64_t>(Channels) * Samples; }
};
CycleShape StoredCycleShape(const MotorDataRecord& motorData, const MessParameterRecord& messParameter,
                            int16_t windowEndInclusive);

// The memory the cycle buffer built for this parameter set takes, roughly and never less: every record
// with its curves (the optional knock, heat-release and derivative curves when their switch is on or
// `allCurves`), its per-cylinder values and its summary.
int64_t CycleBufferBytes(const MotorDataRecord& motorData, const MessParameterRecord& messParameter,
                         int16_t windowEndInclusive, bool allCurves);

// The number of leading cycles of `cycles` that hold a recorded cycle (valid count at least 1), at most
// `scopeBuffer`.
int32_t CountStoredCycles(const std::vector<CycleRecord>& cycles, int32_t scopeBuffer);

// Writes a file in the current form: every item, in order. For a data file `records.MessParameter.
// ScopeBuffer` is the number n of stored cycles and blocks 0..n of `cycles` are written; arrays whose
// shape differs from the one a reader derives from the parameters are written in that shape (missing
// values 0, missing full-cycle values -888), so the file always reads back. Raises Error when `cycles`
// holds fewer than n + 1 records or a value cannot be stored.
std::string EncodeSetFile(const SetFileRecords& records, StoredFileKind kind, const std::vector<CycleRecord>& cycles);

// Runs once the records that size the cycles are read, before the cycles are: it may raise to refuse a
// file whose set-up asks for more than can be held, before that memory is taken.
using BeforeCyclesCheck = std::function<void(const SetFileRecords&)>;

// Reads a whole file of any version up to the program's own into scratch structures. The items the
// version lacks stay default; no per-version defaults are applied here. A file of a newer version is
// not decoded beyond its header (check Records.Version() first). Raises FileFormatError for a file that
// is damaged, incomplete or of another kind.
DecodedSetFile DecodeSetFile(std::string_view bytes, StoredFileKind kind, const BeforeCyclesCheck& check = {});
// The same, reading the opened file piece by piece: a file refused by its first records is read no
// further, and nothing but the decoded records is held.
DecodedSetFile DecodeSetFile(const FileToRead& file, StoredFileKind kind, const BeforeCyclesCheck& check = {});

// The header alone (FileFormatError when the file is shorter than a header).
FileHeader DecodeSetFileHeader(std::string_view bytes);
FileHeader DecodeSetFileHeader(const FileToRead& file);

// Streams the file's bytes to `sink` in pieces of about `pieceBytes` as EncodeSetFile makes them, so that
// the file is never held whole; the pieces together are EncodeSetFile's bytes. A sink that returns
// false stops the encoding (the function returns false); errors of the records raise as in
// EncodeSetFile.
bool EncodeSetFileTo(const SetFileRecords& records, StoredFileKind kind, const std::vector<CycleRecord>& cycles,
                     const std::function<bool(std::string_view)>& sink, size_t pieceBytes = size_t{1} << 20);

// True when the header text is the one this program's files begin with.
bool HasOwnHeaderText(const FileHeader& header);

}  // namespace ignova
