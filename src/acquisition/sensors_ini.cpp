/*
 * Loads the sensor table and the output routing from "Sensors.ini" and writes changes back to it.
 * LoadSensors builds the whole table from one reading of the file, while SaveSensors, AddSensor
 * and RemoveSensor each load the file afresh, change single keys and write it whole. A user sensor
 * has its name under "SensorNames" and its settings in a section of that name, so the two places
 * must change together. SaveSensors only sets keys; deleting those of a sensor that is gone is
 * left to RemoveSensor. Unusable values fall back to defaults and are logged.
 */
#include "acquisition/sensors_ini.h"

#include "acquisition/acquisition_hooks.h"
#include "shell/errors.h"
#include "shell/file_aside.h"
#include "shell/file_io.h"
#include "shell/log.h"
#include "shell/profile.h"
#include "shell/program.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace ignova {
namespace {

constexpr const char* kSensorsSection = "Sensors";
constexpr const char* kNamesSection = "SensorNames";
constexpr const char* kOutputsSection = "OUTPUTS";
constexpr const char* kHole3Key = "CA_Hole3";
// Files carry a sensor's index as a 16-bit number.
constexpr int64_t kMaxSensorCount = 32767;

const std::filesystem::path& SensorsFile() { return Program().SensorsIni; }

// A whole value of the file: the text read as a number, rounded to the nearest integer with halves
// going to the even neighbour. Nothing when the text is not a number or does not fit 32 bits.
std::optional<double> ReadNumber(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    // A decimal comma is accepted like a point: "1,5" is read as 1.5.
    if (c == ',') c = '.';
  }
  size_t start = 0;
  while (start < s.size() && (s[start] == ' ' || s[start] == '\t')) ++start;
  size_t end = s.size();
  while (end > start && (s[end - 1] == ' ' || s[end - 1] == '\t')) --end;
  // std::from_chars takes a minus sign but no plus sign, so the plus is skipped here.
  if (start < end && s[start] == '+') ++start;
  if (start == end) return std::nullopt;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(s.data() + start, s.data() + end, value);
  // The number has to fill the whole text, so "12abc" is refused and not read as 12. The finite
  // check is needed because from_chars also accepts "inf" and "nan".
  if (ec != std::errc() || ptr != s.data() + end || !std::isfinite(value)) return std::nullopt;
  return value;
}

void KeepUnreadableFileAside(const std::filesystem::path& file, const std::string& reason) {
  std::string error;
  const std::optional<std::filesystem::path> aside = KeepFileAside(file, &error);
  // Both texts name the file and the reason; the third part is the new path when the file was
  // moved aside, otherwise why that failed.
  const std::string message = aside ? GetText(64661, file.string(), reason, aside->string())
                                    : GetText(64662, file.string(), reason, error);
  WriteLog(message, "ModSensors LoadSensors", err::kFileIo);
  AcquisitionMessage(message, true);
}

// Read access to the file for LoadSensors. After a missing or unreadable file the document stays
// empty, so each lookup simply yields its default and the callers need no error path.
class SensorsIniReader {
 public:
  // A missing file gives the defaults quietly; one that cannot be read whole is kept aside and told, so
  // that the table written at the close does not replace the user's sensors.
  explicit SensorsIniReader(const std::filesystem::path& file) {
    std::error_code ec;
    // Only a clear "does not exist" ends here. If the check itself fails, the read below decides,
    // and its failure is reported instead of passing for a missing file.
    if (!std::filesystem::exists(file, ec) && !ec) return;
    std::string error;
    const std::optional<std::string> bytes = ReadWholeFile(file, &error);
    // A text file holds no zero byte; a file cut short by a crash or filled with zeros does.
    if (bytes && bytes->find('\0') == std::string::npos) {
      document_ = ProfileDocument::FromBytes(*bytes);
      return;
    }
    KeepUnreadableFileAside(file, bytes ? GetText(64663) : SystemReasonOf(error));
  }

  // As ReadIni reads: an empty or missing value gives the default.
  std::string Text(std::string_view section, std::string_view key, std::string_view def) const {
    const auto value = document_.Get(section, key, 254);
    if (!value || value->empty()) return std::string(def);
    return *value;
  }

  double Number(std::string_view section, std::string_view key, double def) const {
    // Asking with an empty default separates two cases: an absent or empty value gives the default
    // quietly, while text that is no number is also logged.
    const std::string text = Text(section, key, {});
    if (text.empty()) return def;
    if (const auto value = ReadNumber(text)) return *value;
    Complain(section, key, text, def);
    return def;
  }

  // The highest index n of a key "Sensor" + n under "SensorNames" (a key as the writer spells it, no
  // leading zeros), or nothing when the section lists no sensor.
  std::optional<int64_t> HighestSensorKeyIndex() const {
    std::optional<int64_t> highest;
    for (const std::string& key : document_.Keys(kNamesSection)) {
      // Lower case, because each character of the key is lowered before it is compared.
      constexpr std::string_view prefix = "sensor";
      if (key.size() <= prefix.size()) continue;
      bool prefixMatches = true;
      for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(key[i])) != prefix[i]) prefixMatches = false;
      }
      const std::string_view digits = std::string_view(key).substr(prefix.size());
      // "Sensor07" is left out because SensorKey spells that key "Sensor7", so LoadSensors would
      // never ask for it.
      if (!prefixMatches || (digits.size() > 1 && digits.front() == '0')) continue;
      int64_t index = 0;
      const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
      // Skips keys with other characters after the digits, such as "Sensor5x", and indexes too
      // large for 64 bits.
      if (ec != std::errc() || ptr != digits.data() + digits.size()) continue;
      if (!highest || index > *highest) highest = index;
    }
    return highest;
  }

  int32_t Integer(std::string_view section, std::string_view key, int32_t def) const {
    const std::string text = Text(section, key, {});
    if (text.empty()) return def;
    const auto value = ReadNumber(text);
    // A value such as 3000000000 is a number but does not fit 32 bits; it falls through to the
    // complaint and the default, as text does.
    if (value) {
      const int64_t rounded = RoundHalfEven(*value);
      if (rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max())
        return static_cast<int32_t>(rounded);
    }
    Complain(section, key, text, def);
    return def;
  }

 private:
  static void Complain(std::string_view section, std::string_view key, std::string_view text, double def) {
    WriteLog("Sensors.ini [" + std::string(section) + "] " + std::string(key) + " = \"" + std::string(text) +
                 "\" is not a number; the default " + std::to_string(static_cast<int64_t>(def)) + " is used",
             "ModSensors LoadSensors", err::kTypeMismatch);
  }

  ProfileDocument document_;
};

// The name must be set before the call, since it is the section the keys are read from. The
// defaults equal the initial values in SensorDef.
void ReadCommonKeys(const SensorsIniReader& ini, SensorDef& s) {
  s.CA_Hystersis = ini.Integer(s.Name, "CA_Hystersis", 1);
  s.Source = ini.Integer(s.Name, "Source", 0);
  s.Edge = ini.Integer(s.Name, "Edge", 0);
  s.Filter = ini.Integer(s.Name, "Filter", 1);
  s.CDM_Trg_Edge = ini.Integer(s.Name, "CDM_Trg_Edge", 0);
  s.Encoder_Mode = ini.Integer(s.Name, "Encoder_Mode", 0);
  s.Weigthing_Alpha = ini.Integer(s.Name, "Weigthing_Alpha", 7);
  s.Weigthing_Beta = ini.Integer(s.Name, "Weigthing_Beta", 100);
}

// Meant for user sensors only: a fixed sensor has its counts from FixedSensor, and the default 0
// would wipe them out when the keys are absent.
void ReadFlywheel(const SensorsIniReader& ini, SensorDef& s) {
  s.CA_Teeth1 = ini.Integer(s.Name, "CA_Teeth1", 0);
  s.CA_Hole1 = ini.Integer(s.Name, "CA_Hole1", 0);
  s.CA_Teeth2 = ini.Integer(s.Name, "CA_Teeth2", 0);
  s.CA_Hole2 = ini.Integer(s.Name, "CA_Hole2", 0);
  s.CA_Teeth3 = ini.Integer(s.Name, "CA_Teeth3", 0);
  s.CA_Hole3 = ini.Integer(s.Name, kHole3Key, 0);
}

void WriteFlywheel(ProfileDocument& doc, const SensorDef& s) {
  doc.Set(s.Name, "CA_Teeth1", SensorsIniNumber(s.CA_Teeth1));
  doc.Set(s.Name, "CA_Hole1", SensorsIniNumber(s.CA_Hole1));
  doc.Set(s.Name, "CA_Teeth2", SensorsIniNumber(s.CA_Teeth2));
  doc.Set(s.Name, "CA_Hole2", SensorsIniNumber(s.CA_Hole2));
  doc.Set(s.Name, "CA_Teeth3", SensorsIniNumber(s.CA_Teeth3));
  doc.Set(s.Name, kHole3Key, SensorsIniNumber(s.CA_Hole3));
}

// CdmCount is not written; LoadSensors takes it from the acquisition hooks.
void WriteCommonKeys(ProfileDocument& doc, const SensorDef& s) {
  doc.Set(s.Name, "CA_Hystersis", SensorsIniNumber(s.CA_Hystersis));
  doc.Set(s.Name, "Source", SensorsIniNumber(s.Source));
  doc.Set(s.Name, "Edge", SensorsIniNumber(s.Edge));
  doc.Set(s.Name, "Filter", SensorsIniNumber(s.Filter));
  doc.Set(s.Name, "CDM_Trg_Edge", SensorsIniNumber(s.CDM_Trg_Edge));
  doc.Set(s.Name, "Encoder_Mode", SensorsIniNumber(s.Encoder_Mode));
  doc.Set(s.Name, "Weigthing_Alpha", SensorsIniNumber(s.Weigthing_Alpha));
  doc.Set(s.Name, "Weigthing_Beta", SensorsIniNumber(s.Weigthing_Beta));
  doc.Set(s.Name, "CDM_Multiplier", SensorsIniNumber(s.CDM_Multiplier));
  doc.Set(s.Name, "CDM_Divider", SensorsIniNumber(s.CDM_Divider));
}

std::string SensorKey(size_t index) { return "Sensor" + std::to_string(index); }

// Changes are made on top of the file's present content. If it cannot be read, the callers must
// not write, because the document would then hold little more than the new keys and replace the
// user's sensors.
bool LoadForChange(ProfileDocument& doc, const char* source) {
  if (doc.Load(SensorsFile())) return true;
  WriteLog("\"" + SensorsFile().string() + "\" could not be read; it was not changed", source, err::kFileIo);
  AcquisitionMessage("The sensor file \"" + SensorsFile().string() + "\" could not be read; it was not changed.", true);
  return false;
}

bool WriteOrReport(std::string_view bytes, const char* source) {
  std::string error;
  if (WriteWholeFile(SensorsFile(), bytes, &error)) return true;
  WriteLog("\"" + SensorsFile().string() + "\" could not be written: " + error, source, err::kFileIo);
  AcquisitionMessage("The sensor file \"" + SensorsFile().string() + "\" could not be written: " + error, true);
  return false;
}

}  // namespace

std::string SensorsIniNumber(int64_t value) {
  // A non-negative number gets a leading blank: 58 becomes " 58", -1 stays "-1". ReadNumber skips
  // the blank.
  return value >= 0 ? " " + std::to_string(value) : std::to_string(value);
}

void LoadSensors() {
  const SensorsIniReader ini(SensorsFile());
  SensorTableState& table = SensorTable();
  // The four fixed sensors exist whatever the file says, so a smaller or negative count is raised
  // to 4.
  const int32_t count = std::max(kFixedSensorCount, ini.Integer(kSensorsSection, "NumberOfSensors", 4));
  // A damaged count (say 2000000000) must not keep the start-up busy: beyond the highest name listed
  // every index would be skipped anyway, and the table is indexed by 16-bit numbers in files.
  const int64_t listed = std::max<int64_t>(kFixedSensorCount, ini.HighestSensorKeyIndex().value_or(0) + 1);
  // With a count of 2000000000 and "Sensor6" as the highest key, listed is 7 and the loop runs
  // over the indexes 0 to 6.
  const int32_t last = static_cast<int32_t>(std::min<int64_t>({count, listed, kMaxSensorCount}));
  // Only when both numbers pass the limit are listed sensors really cut off; a count that is too
  // high by itself costs nothing.
  if (count > kMaxSensorCount && listed > kMaxSensorCount) {
    WriteLog("Sensors.ini lists more sensors than the table can hold; only the first " +
                 std::to_string(kMaxSensorCount) + " entries are read",
             "ModSensors LoadSensors", 0);
  }
  const int32_t cdmCount = AcqHooks().CdmPerCycle();

  std::vector<SensorDef> sensors;
  for (int32_t i = 0; i < last; ++i) {
    SensorDef s;
    if (i < kFixedSensorCount) {
      s = FixedSensor(i);
      // The first sensor must stay one of the two CDM kinds, so a mode of 5 in the file becomes 2.
      if (i == 0) s.Mode = std::clamp(ini.Integer(s.Name, "Mode", 1), 1, 2);
    } else {
      s.Name = ini.Text(kNamesSection, SensorKey(static_cast<size_t>(i)), "unknown");
      // The default doubles as the mark of a gap in the key numbers, so an entry spelled "unknown"
      // is passed over as well.
      if (s.Name == "unknown") continue;
      // Checked against the list being built, because the table still holds the old content. The
      // first entry of a name wins, and the fixed sensors come first, so a user sensor called "cdm
      // sensor" is dropped.
      const bool known = std::any_of(sensors.begin(), sensors.end(),
                                     [&](const SensorDef& other) { return SameSensorName(other.Name, s.Name); });
      if (known) continue;
      if (const std::string problem = SensorNameProblem(s.Name); !problem.empty()) {
        WriteLog("Sensors.ini: the sensor \"" + s.Name + "\" is skipped: " + problem, "ModSensors LoadSensors", 0);
        continue;
      }
      ReadFlywheel(ini, s);
      s.Mode = ini.Integer(s.Name, "Mode", 0);
    }
    ReadCommonKeys(ini, s);
    // Not read from the sensor's section: the pulse count is that of the hooks for all sensors,
    // and multiplier and divider start at 0 and 1.
    s.CdmCount = cdmCount;
    s.CDM_Multiplier = 0;
    s.CDM_Divider = 1;
    // Skipped entries leave no hole: if "Sensor4" is missing, the sensor under "Sensor5" gets
    // table index 4. Table indexes and key numbers can therefore differ after loading.
    sensors.push_back(std::move(s));
  }

  // The table is replaced in one step after the reading, so entry 0 exists for the name taken at
  // the end.
  table.Sensors = std::move(sensors);
  table.TachyxWords.fill(0);
  TachyxOutputRouting& out = table.TachyxOutputs;
  out.Mux_Aux1 = ini.Integer(kOutputsSection, "Mux_Aux1", 0);
  // Read as a fraction and not rounded, so that 0.4 also counts as on. Negative values count as
  // off, although the flag in memory is -1.
  out.Enable_Aux1 = ini.Number(kOutputsSection, "Enable_Aux1", 0) > 0 ? -1 : 0;
  out.Mux_Aux2 = ini.Integer(kOutputsSection, "Mux_Aux2", 0);
  out.Enable_Aux2 = ini.Number(kOutputsSection, "Enable_Aux2", 0) > 0 ? -1 : 0;
  out.Mux_DI6 = ini.Integer(kOutputsSection, "Mux_DI6", 8);
  out.Mux_DI7 = ini.Integer(kOutputsSection, "Mux_DI7", 8);
  table.ActiveSensorName = table.Sensors[0].Name;
}

bool SaveSensors() {
  ProfileDocument doc;
  if (!LoadForChange(doc, "ModSensors SaveSensors")) return false;
  const SensorTableState& table = SensorTable();
  doc.Set(kSensorsSection, "NumberOfSensors", SensorsIniNumber(static_cast<int64_t>(table.Sensors.size())));
  for (size_t i = 0; i < table.Sensors.size(); ++i) {
    const SensorDef& s = table.Sensors[i];
    // Name and flywheel counts of the fixed sensors are built in and would not be read back, so
    // they are not written.
    if (i >= kFixedSensorCount) {
      doc.Set(kNamesSection, SensorKey(i), s.Name);
      WriteFlywheel(doc, s);
    }
    // Of the fixed sensors only the first has a kind that can vary.
    if (i == 0 || i >= kFixedSensorCount) doc.Set(s.Name, "Mode", SensorsIniNumber(s.Mode));
    WriteCommonKeys(doc, s);
  }
  const TachyxOutputRouting& out = table.TachyxOutputs;
  doc.Set(kOutputsSection, "Mux_Aux1", SensorsIniNumber(out.Mux_Aux1));
  // Written as 1 and not as the -1 held in memory, because LoadSensors takes only values above 0
  // as on.
  doc.Set(kOutputsSection, "Enable_Aux1", out.Enable_Aux1 != 0 ? "1" : "0");
  doc.Set(kOutputsSection, "Mux_Aux2", SensorsIniNumber(out.Mux_Aux2));
  doc.Set(kOutputsSection, "Enable_Aux2", out.Enable_Aux2 != 0 ? "1" : "0");
  doc.Set(kOutputsSection, "Mux_DI6", SensorsIniNumber(out.Mux_DI6));
  doc.Set(kOutputsSection, "Mux_DI7", SensorsIniNumber(out.Mux_DI7));
  return WriteOrReport(doc.Bytes(), "ModSensors SaveSensors");
}

bool AddSensor(const SensorDef& definition, std::string* problem) {
  // The name is checked before anything changes, so a refusal leaves table and file as they were.
  std::string reason = SensorNameProblem(definition.Name);
  if (reason.empty() && SensorExists(definition.Name)) reason = "a sensor of that name exists already";
  if (!reason.empty()) {
    if (problem != nullptr) *problem = reason;
    return false;
  }
  SensorTableState& table = SensorTable();
  // The table comes first and counts as the result: the function returns true even if the file
  // cannot be read or written afterwards.
  table.Sensors.push_back(definition);
  const size_t index = table.Sensors.size() - 1;

  ProfileDocument doc;
  if (!LoadForChange(doc, "ModSensors AddSensor")) return true;  // in the table; the file gets it at close
  doc.Set(kSensorsSection, "NumberOfSensors", std::to_string(table.Sensors.size()));
  doc.Set(kNamesSection, SensorKey(index), definition.Name);
  WriteFlywheel(doc, definition);
  doc.Set(definition.Name, "Mode", SensorsIniNumber(definition.Mode));
  WriteCommonKeys(doc, definition);
  WriteOrReport(doc.Bytes(), "ModSensors AddSensor");
  return true;
}

bool RemoveSensor(std::string_view name, bool resize) {
  SensorTableState& table = SensorTable();
  auto& sensors = table.Sensors;
  // The size serves as the mark for "not found". The search starts behind the fixed sensors, so
  // their names give false and they cannot be removed.
  size_t removed = sensors.size();
  for (size_t i = kFixedSensorCount; i < sensors.size(); ++i) {
    if (SameSensorName(sensors[i].Name, name)) {
      removed = i;
      break;
    }
  }
  if (removed == sensors.size()) return false;

  const size_t last = sensors.size() - 1;
  // A copy, because the loop below moves other entries over this one before its section is removed
  // from the document.
  const std::string removedName = sensors[removed].Name;
  ProfileDocument doc;
  const bool fileReadable = LoadForChange(doc, "ModSensors RemoveSensor");
  // Every remaining user sensor's name goes under its new index, so the keys have no gap; the table
  // moves down over the removed entry.
  for (size_t i = kFixedSensorCount; i <= last; ++i) {
    if (i == removed) continue;
    // With entries 0 to 5 and number 4 removed, entry 5 moves to index 4 and its name goes under
    // "Sensor4". The key "Sensor5" is then left over and is removed below.
    const size_t newIndex = i > removed ? i - 1 : i;
    doc.Set(kNamesSection, SensorKey(newIndex), sensors[i].Name);
    if (i > removed) sensors[i - 1] = sensors[i];
  }
  // The last old index equals the new number of sensors: six entries have last = 5, and five
  // remain.
  doc.Set(kSensorsSection, "NumberOfSensors", SensorsIniNumber(static_cast<int64_t>(last)));
  doc.RemoveSection(removedName);
  // True while at least one user sensor remains. When the only one goes, last is 4, and the whole
  // name section is removed with its single key.
  if (last - 1 >= kFixedSensorCount) {
    doc.Remove(kNamesSection, SensorKey(last));
  } else {
    doc.RemoveSection(kNamesSection);
  }
  // If the file could not be read, the document is discarded, but the table still loses the
  // sensor.
  if (fileReadable) WriteOrReport(doc.Bytes(), "ModSensors RemoveSensor");
  // Without resize the vector keeps its old length. Its last element is then a surplus one, either
  // a copy of the entry moved down or the removed sensor itself, and the caller has to deal with
  // it.
  if (resize) sensors.pop_back();
  return true;
}

}  // namespace ignova
