/*
 * Encodes recordings of driver cycle blocks and loads them for playback. A recording is a head of
 * motor data and measuring parameters followed by the blocks, and encoders and decoder must keep
 * the same field order. LoadBinData finds the file, decodes it into scratch records, takes over
 * the recorded parameters where the live set asks for it, then moves the cycles into CycleInfo and
 * sets PlaybackCycleCount. The channel and clock checks come last because they compare the cycles
 * with the set then in force, so a false result can leave the new rows in place.
 */
#include "params/simulation_file.h"

#include "params/hooks.h"
#include "params/record_reader.h"
#include "params/record_writer.h"
#include "params/structures.h"
#include "shell/errors.h"
#include "shell/file_io.h"
#include "shell/program.h"
#include "shell/progress.h"
#include "shell/prompt.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>

namespace ignova {
namespace {

constexpr char kLoadSource[] = "ModCommon LoadBinData";

// The fewest bytes a cycle block takes: counter, two empty values, speed, status.
constexpr size_t kMinBlockBytes = 4 + 2 + 2 + 4 + 2;

// Handles one element type per call and returns false when the array holds another, so the caller
// can try the types in turn. The output is cleared first, which drops numbers left by a failed
// try. Among Variant elements a single non-numeric one rejects the whole table.
template <typename T>
bool CopyNumbers(const Variant& value, std::vector<double>& out, std::vector<ArrayDim>& dims) {
  const BoundedArray<T>* a = value.ArrayIf<T>();
  if (a == nullptr) return false;
  dims = a->dims();
  out.clear();
  out.reserve(a->size());
  for (const T& e : a->values()) {
    if constexpr (std::is_same_v<T, Variant>) {
      if (!e.IsNumeric()) return false;
      out.push_back(e.ToDouble());
    } else {
      out.push_back(static_cast<double>(e));
    }
  }
  return true;
}

// Any nonzero number counts as set, so -1 does as well as 1.
bool IsSet(const Variant& v) { return v.NumberOr(0) != 0; }

std::string NameAfterLastSeparator(const std::string& path) {
  // Either separator ends the folder part, so a path in Windows form also yields its name on other
  // platforms: "C:\data\run.bin" gives "run.bin".
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::filesystem::path ProgramFolderPath() {
  const std::filesystem::path& folder = Program().ProgramFolder;
  return folder.empty() ? ExecutableFolder() : folder;
}

std::string RecordingName() {
  const Variant& file = MessParameter().SimulationFile;
  return file.IsEmpty() ? std::string() : file.ToText();
}

// The recording's path: as named, or the file of that name in the program folder (then the parameter
// set names that one). Nothing when neither exists.
std::optional<std::filesystem::path> LocateRecording() {
  const std::string named = RecordingName();
  std::error_code ec;
  // The error_code form returns false for a path that cannot be examined instead of throwing, so
  // the search goes on to the program folder.
  if (!named.empty() && std::filesystem::is_regular_file(named, ec)) return std::filesystem::path(named);
  const std::string name = NameAfterLastSeparator(named);
  if (name.empty()) return std::nullopt;
  const std::filesystem::path local = ProgramFolderPath() / name;
  if (!std::filesystem::is_regular_file(local, ec)) return std::nullopt;
  MessParameter().SimulationFile = Variant(local.string());
  return local;
}

// The recording read whole into scratch records; nothing when it could not be read (told to the user).
std::optional<SimulationRecording> ReadRecording(const std::filesystem::path& path) {
  // Each Retry opens the file anew and decodes from the start, so nothing of a failed pass is
  // kept. A file that cannot be opened ends the loop without offering Retry.
  for (;;) {
    try {
      FileToRead file;
      if (!file.Open(path)) {
        MsgBox(GetText(5012, RecordingName()), MsgButtons::Ok, MsgIcon::Information);
        return std::nullopt;
      }
      return DecodeSimulationFile(file, path.string());
    } catch (const std::exception& e) {
      HideStatus();
      if (HandleError(kLoadSource, e) != MsgRetry) return std::nullopt;
    }
  }
}

int32_t FewestChannelIndex(const std::vector<SimulationCycle>& cycles) {
  int32_t fewest = INT32_MAX;
  // A cycle without data counts as -1 and so decides the result; an empty list leaves INT32_MAX.
  for (const SimulationCycle& c : cycles) {
    fewest = std::min(fewest, c.rawData.empty() ? -1 : c.rawData.Upper(0));
  }
  return fewest;
}

bool HoldsCompletedCycle(const std::vector<SimulationCycle>& cycles) {
  for (const SimulationCycle& c : cycles) {
    if (c.cycleStatus > 0 && !c.rawData.empty()) return true;
  }
  return false;
}

// A completed cycle's block is replayed as the driver's block for the current set: its samples times its
// clock pulses per sample make one cycle of the set's clock, and the block before it has its size.
std::optional<std::string> RecordingMisfit(const std::vector<SimulationCycle>& cycles, const std::filesystem::path& path) {
  const int32_t pulsesPerCycle = MessParameter().CdmPerCycle;
  for (const SimulationCycle& c : cycles) {
    if (c.cycleStatus <= 0 || c.rawData.empty()) continue;
    const int32_t samples = c.rawData.Rank() == 2 ? c.rawData.Count(1) : 0;
    // With 3600 pulses per cycle, 720 samples at status 5 fit, while 720 at status 4 give 2880 and
    // are refused. The product is formed in 64 bits so that large values cannot overflow. Data
    // that are not two-dimensional count as 0 samples and so misfit any positive pulse count.
    if (static_cast<int64_t>(samples) * c.cycleStatus != pulsesPerCycle) {
      return GetText(64905, path.string(), samples, c.cycleStatus, pulsesPerCycle);
    }
    // The info table may be absent, but when present it needs the same channels and samples as the
    // raw data.
    if (!c.rawInfo.empty() &&
        (c.rawInfo.Rank() != 2 || c.rawInfo.Count(0) != c.rawData.Count(0) || c.rawInfo.Count(1) != samples)) {
      return GetText(64906, path.string());
    }
  }
  return std::nullopt;
}

}  // namespace

// One vector lives for the whole program and is shared through the reference. LoadBinData clears
// and refills it, so references to single rows must not be kept across a load.
std::vector<SimulationCycle>& CycleInfo() {
  static std::vector<SimulationCycle> rows;
  return rows;
}

int32_t& PlaybackCycleCount() {
  static int32_t count = 0;
  return count;
}

// DecodeRecording takes the number of blocks from ScopeBuffer in this head, so the value stored
// here must equal the number of blocks that follow.
std::string EncodeSimulationHead(const MotorDataRecord& motorData, const MessParameterRecord& messParameter) {
  RecordWriter w;
  w.Record(motorData);
  w.Record(messParameter);
  return w.Take();
}

std::string EncodeSimulationBlock(const SimulationBlock& block) {
  RecordWriter w;
  w.Int32(block.cycleCounter);
  w.Value(block.rawData);
  w.Value(block.rawInfo);
  w.Float32(block.engineSpeed);
  w.Int16(block.cycleStatus);
  return w.Take();
}

Variant RawTableValue(const BoundedArray<double>& table) { return Variant::Array(table); }

// An empty value is allowed and gives an empty table; anything else must be a numeric array of
// exactly two dimensions, or FileFormatError is raised with the place named in the text.
BoundedArray<double> RawTableOf(const Variant& value, const std::string& what) {
  if (value.IsEmpty()) return {};
  std::vector<double> numbers;
  std::vector<ArrayDim> dims;
  const bool numeric = CopyNumbers<double>(value, numbers, dims) || CopyNumbers<float>(value, numbers, dims) ||
                       CopyNumbers<int32_t>(value, numbers, dims) || CopyNumbers<int16_t>(value, numbers, dims) ||
                       CopyNumbers<Variant>(value, numbers, dims);
  if (!numeric || dims.size() != 2) {
    throw FileFormatError(what + ": raw data that are no table of channels and samples");
  }
  // Only the counts are kept and both dimensions start at 0: a table indexed 1 to 8 by 1 to 720
  // becomes 0 to 7 by 0 to 719, with the values in unchanged storage order.
  BoundedArray<double> table = BoundedArray<double>::WithDims({ArrayDim{dims[0].count, 0}, ArrayDim{dims[1].count, 0}});
  table.values() = std::move(numbers);
  return table;
}

namespace {

SimulationRecording DecodeRecording(RecordReader& r, const std::string& what) {
  SimulationRecording out;
  r.Record(out.motorData);
  r.Record(out.messParameter);
  // A negative count is read as no blocks.
  const int32_t blocks = std::max<int32_t>(0, out.messParameter.ScopeBuffer);
  // The check stands before the reserve so that a damaged count is measured against the data
  // before it sizes an allocation: 1000 blocks need at least 14000 bytes.
  r.CheckCount(blocks, kMinBlockBytes, "cycle blocks");
  out.cycles.reserve(static_cast<size_t>(blocks));
  for (int32_t i = 0; i < blocks; ++i) {
    r.Int32();  // the driver's cycle counter: read, not kept
    // Both values are taken from the reader before either is converted; speed and status follow
    // them in the file, so the order of the reads must stay.
    const Variant rawData = r.Value();
    const Variant rawInfo = r.Value();
    SimulationCycle cycle;
    const std::string where = what + ", cycle " + std::to_string(i + 1);
    cycle.rawData = RawTableOf(rawData, where);
    cycle.rawInfo = RawTableOf(rawInfo, where);
    cycle.engineSpeed = r.Float32();
    cycle.cycleStatus = r.Int16();
    out.cycles.push_back(std::move(cycle));
  }
  return out;
}

}  // namespace

SimulationRecording DecodeSimulationFile(std::string_view bytes, const std::string& what) {
  RecordReader r(bytes, what);
  return DecodeRecording(r, what);
}

SimulationRecording DecodeSimulationFile(const FileToRead& file, const std::string& what) {
  RecordReader r(file, what);
  return DecodeRecording(r, what);
}

bool LoadBinData(bool tdcStart) {
  MessParameterRecord& mp = MessParameter();
  // These are copies because mp refers to the live record, which the recorded parameters may
  // replace below.
  const Variant keptSimulationOn = mp.SimulationOn;
  const Variant keptFile = mp.SimulationFile;
  const Variant keptOverwriteMess = mp.OverwriteMessParameter;
  const Variant keptOverwriteMotor = mp.OverwriteMotorData;

  const std::optional<std::filesystem::path> path = LocateRecording();
  if (!path) {
    MsgBox(GetText(5012, RecordingName()), MsgButtons::Ok, MsgIcon::Information);
    return false;
  }
  ShowStatus(GetText(21), 0);
  std::optional<SimulationRecording> recording = ReadRecording(*path);
  if (!recording) {
    HideStatus();
    return false;
  }
  // Tested before anything is taken over, so a recording with nothing to replay leaves the
  // parameters and the rows of the previous load alone.
  if (!HoldsCompletedCycle(recording->cycles)) {
    HideStatus();
    MsgBox("The simulation file " + path->string() + " holds no completed cycle.", MsgButtons::Ok,
           MsgIcon::Information);
    return false;
  }

  const bool overwriteMotor = IsSet(keptOverwriteMotor);
  const bool overwriteMess = IsSet(keptOverwriteMess);
  if (overwriteMotor) MotorData() = std::move(recording->motorData);
  if (overwriteMess) {
    MessParameter() = std::move(recording->messParameter);
    MessParameterRecord& taken = MessParameter();
    if (taken.TriggerOffset.IsEmpty()) taken.TriggerOffset = Variant(int16_t{0});
    // The recording carries its own values for these switches; putting the live ones back keeps a
    // load from changing whether simulation is on or what the next load overwrites.
    taken.SimulationOn = keptSimulationOn;
    taken.SimulationFile = keptFile;
    taken.OverwriteMessParameter = keptOverwriteMess;
    taken.OverwriteMotorData = keptOverwriteMotor;
  }
  if (overwriteMotor || overwriteMess) {
    // Runs once, after both records are in place, and not at all when neither was replaced. A TDC
    // start leaves the layouts alone.
    InitStructures(false);
    if (!tdcStart && ParamHooks().initLayouts) ParamHooks().initLayouts(true, false, false);
  }

  std::vector<SimulationCycle>& rows = CycleInfo();
  const auto n = static_cast<int32_t>(recording->cycles.size());
  rows.clear();
  rows.reserve(recording->cycles.size());
  for (int32_t i = 0; i < n; ++i) {
    // Progress in whole percent, halves going to the even number: the second of 8 cycles gives
    // 12.5 and shows 12.
    ShowStatus(GetText(21), static_cast<double>(RoundHalfEven(100.0 / n * i)));
    // Moving hands over the tables without copying them; the scratch recording's cycles are not
    // usable afterwards.
    rows.push_back(std::move(recording->cycles[static_cast<size_t>(i)]));
  }
  PlaybackCycleCount() = n;
  HideStatus();

  const MotorDataRecord& md = MotorData();
  // Read after the take-over, since the channel counts may now be the recording's. With 4
  // cylinders and 2 additional channels each cycle must reach index 5, and one cycle without data
  // is enough to fail.
  const int32_t fewest = FewestChannelIndex(rows);
  if (fewest < md.CylinderCount + md.AdditionalChannels - 1) {
    MsgBox(GetText(6018, fewest) + "\r\n" + GetText(6019), MsgButtons::Ok, MsgIcon::Information);
    return false;
  }
  if (const std::optional<std::string> misfit = RecordingMisfit(rows, *path)) {
    MsgBox(*misfit, MsgButtons::Ok, MsgIcon::Information);
    return false;
  }
  // Filled in only once the checks have passed; a reference cylinder already chosen is kept.
  if (MotorData().ReferenceCylinder.IsEmpty()) MotorData().ReferenceCylinder = Variant(int16_t{1});
  return true;
}

}  // namespace ignova
