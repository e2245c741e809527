/*
 * Writes the sensor in use as a binary block and brings such a block back into the sensor table.
 * The byte writer and reader define the encoding, while PutSensorRecord and ReadSensorBlock define
 * the field order, which has to be the same in both. Reading and merging are separate steps:
 * ReadSensorBlock only fills a SensorBlock, and MergeSensorBlock then decides whether its values
 * update an existing entry, become a new sensor or are dropped. Except with an empty table, the
 * merge leaves ActiveSensorName on an entry of the table.
 */
#include "acquisition/sensor_record.h"

#include "acquisition/acquisition_hooks.h"
#include "acquisition/sensors_ini.h"
#include "shell/codec.h"
#include "shell/errors.h"
#include "shell/log.h"
#include "shell/program.h"

namespace ignova {
namespace {

constexpr int16_t kTextType = 8;

// Puts the two CDM kinds into one class, so that a sensor of kind 2 in the file can update a local
// one of kind 1; each other kind stands for itself.
int32_t KindClass(int32_t mode) { return mode == kSensorCdmB ? kSensorCdmA : mode; }

// The first free name of the form "name (k)", k from 1.
std::string FreeNumberedName(const std::string& name) {
  // With "Abc (1)" taken, the result is "Abc (2)". The table is finite, so the loop ends.
  for (int k = 1;; ++k) {
    std::string candidate = name + " (" + std::to_string(k) + ")";
    if (!SensorExists(candidate)) return candidate;
  }
}

}  // namespace

void ByteSensorRecordWriter::PutInt16(int16_t value) {
  const auto v = static_cast<uint16_t>(value);
  bytes_ += static_cast<char>(v & 0xFF);
  bytes_ += static_cast<char>(v >> 8);
}

void ByteSensorRecordWriter::PutInt32(int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) bytes_ += static_cast<char>((v >> shift) & 0xFF);
}

void ByteSensorRecordWriter::PutTaggedText(const std::string& utf8) {
  const std::string text = Utf8ToCp1252(utf8);
  // The length field has 16 bits and counts Windows-1252 bytes, not UTF-8 ones. The check comes
  // before the type code is written, so a text that is too long leaves no half-written value
  // behind.
  if (text.size() > 0xFFFF) throw Error(err::kOverflow, "The text is too long for a record: " + utf8.substr(0, 40));
  PutInt16(kTextType);
  // A length above 32767 is stored as a negative number: 40000 becomes -25536, and GetTaggedText
  // turns it back through uint16_t.
  PutInt16(static_cast<int16_t>(static_cast<uint16_t>(text.size())));
  bytes_ += text;
}

const unsigned char* ByteSensorRecordReader::Take(size_t n) {
  // pos_ never passes the size, so this subtraction cannot wrap, whereas pos_ + n could. On
  // failure the position stays where it was.
  if (bytes_.size() - pos_ < n) throw Error(err::kBadFileFormat, "The sensor record ends too early");
  const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + pos_);
  pos_ += n;
  return p;
}

int16_t ByteSensorRecordReader::GetInt16() {
  const unsigned char* p = Take(2);
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

int32_t ByteSensorRecordReader::GetInt32() {
  const unsigned char* p = Take(4);
  // Each byte is widened to unsigned before the shift, because a top byte of 0x80 or more shifted
  // by 24 would not fit a signed int.
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

std::string ByteSensorRecordReader::GetTaggedText() {
  const int16_t type = GetInt16();
  if (type != kTextType) throw Error(err::kBadFileFormat, "The sensor record holds no text where its name belongs");
  const auto length = static_cast<uint16_t>(GetInt16());
  const unsigned char* p = Take(length);
  return Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(p), length));
}

void PutSensorRecord(SensorRecordWriter& writer) {
  const SensorDef& s = ActiveSensor();
  writer.PutInt16(kSensorBlockVersion);
  for (int32_t v : {s.Mode, s.CA_Teeth1, s.CA_Hole1, s.CA_Teeth2, s.CA_Hole2, s.CA_Teeth3, s.CA_Hole3,
                    s.CA_Hystersis, s.CDM_Trg_Edge, s.Edge, s.Encoder_Mode, s.Filter, s.Source,
                    s.Weigthing_Alpha, s.Weigthing_Beta}) {
    writer.PutInt32(v);
  }
  writer.PutTaggedText(s.Name);
  writer.PutInt16(Program().TachyxActive ? -1 : 0);
  writer.PutInt32(s.CDM_Multiplier);
  writer.PutInt32(s.CDM_Divider);
  writer.PutInt32(s.CdmCount);
}

SensorBlock ReadSensorBlock(SensorRecordReader& reader) {
  SensorBlock block;
  block.Version = reader.GetInt16();
  if (block.Version < 1 || block.Version > kSensorBlockVersion)
    throw Error(err::kBadFileFormat, "Unknown version " + std::to_string(block.Version) + " of the sensor record");
  SensorDef& s = block.Sensor;
  // The same order as in PutSensorRecord; the fields carry no tags, so a swapped pair would go
  // unnoticed and land in the wrong members.
  for (int32_t* field : {&s.Mode, &s.CA_Teeth1, &s.CA_Hole1, &s.CA_Teeth2, &s.CA_Hole2, &s.CA_Teeth3, &s.CA_Hole3,
                         &s.CA_Hystersis, &s.CDM_Trg_Edge, &s.Edge, &s.Encoder_Mode, &s.Filter, &s.Source,
                         &s.Weigthing_Alpha, &s.Weigthing_Beta}) {
    *field = reader.GetInt32();
  }
  s.Name = reader.GetTaggedText();
  // An older block ends earlier. Reading these fields regardless would consume bytes that belong
  // to whatever follows the block.
  if (block.Version >= 2) block.WriterModulePresent = reader.GetInt16();
  if (block.Version >= 3) {
    s.CDM_Multiplier = reader.GetInt32();
    s.CDM_Divider = reader.GetInt32();
    s.CdmCount = reader.GetInt32();
  } else {
    s.CDM_Multiplier = 0;
    s.CDM_Divider = 1;
    s.CdmCount = AcqHooks().CdmPerCycle();
  }
  return block;
}

void MergeSensorBlock(const SensorBlock& block) {
  SensorTableState& table = SensorTable();
  if (table.Sensors.empty()) return;  // no table yet: nothing to merge into
  // Without the module the sensor of the file is not used at all, and the first table entry
  // becomes the active one.
  if (!Program().TachyxActive) {
    table.ActiveSensorName = table.Sensors[0].Name;
    return;
  }
  SensorDef scratch = block.Sensor;
  if (const std::string problem = SensorNameProblem(scratch.Name); !problem.empty()) {
    WriteLog("The sensor \"" + scratch.Name + "\" of the file is not used: " + problem, "ModSensors GetSensorRecord", 0);
    table.ActiveSensorName = table.Sensors[0].Name;
    return;
  }
  if (!SameSensorName(scratch.Name, table.ActiveSensorName)) {
    AddSensor(scratch);  // adds only a name the table does not have
    // AddSensor refuses a name that exists, so afterwards the table holds it either way. An entry
    // that was there already keeps its own values, and its spelling is the one taken over.
    table.ActiveSensorName = table.Sensors[static_cast<size_t>(FindSensor(scratch.Name))].Name;
    return;
  }

  const auto index = static_cast<size_t>(FindSensor(scratch.Name));
  SensorDef& entry = table.Sensors[index];
  // The fixed sensors take over only the settings listed for them; their names and flywheel counts
  // stay built in.
  switch (index) {
    case 0:
      entry.CDM_Trg_Edge = scratch.CDM_Trg_Edge;
      entry.Edge = scratch.Edge;
      entry.Filter = scratch.Filter;
      entry.Source = scratch.Source;
      entry.Weigthing_Alpha = scratch.Weigthing_Alpha;
      entry.Weigthing_Beta = scratch.Weigthing_Beta;
      entry.CDM_Multiplier = scratch.CDM_Multiplier;
      entry.CDM_Divider = scratch.CDM_Divider;
      entry.CdmCount = scratch.CdmCount;
      // Entry 0 can only be one of the two CDM kinds, so whatever is not kSensorCdmA becomes
      // kSensorCdmB.
      entry.Mode = scratch.Mode == kSensorCdmA ? kSensorCdmA : kSensorCdmB;
      return;
    case 1:
      entry.CDM_Trg_Edge = scratch.CDM_Trg_Edge;
      entry.Filter = scratch.Filter;
      return;
    case 2:
    case 3:
      entry.CA_Hystersis = scratch.CA_Hystersis;
      entry.Edge = scratch.Edge;
      entry.Filter = scratch.Filter;
      entry.Source = scratch.Source;
      entry.Weigthing_Alpha = scratch.Weigthing_Alpha;
      entry.Weigthing_Beta = scratch.Weigthing_Beta;
      return;
    default:
      break;
  }
  // The file's values replace the local ones, but name and kind are put back: "ABC" of kind 2
  // merged into "Abc" of kind 1 leaves "Abc" of kind 1.
  if (KindClass(scratch.Mode) == KindClass(entry.Mode)) {
    const std::string name = entry.Name;
    const int32_t mode = entry.Mode;
    entry = scratch;
    entry.Name = name;
    entry.Mode = mode;
    return;
  }
  // Another kind under a name this installation uses: keep the local sensor, add the file's one.
  scratch.Name = FreeNumberedName(scratch.Name);
  AddSensor(scratch);
  table.ActiveSensorName = scratch.Name;
}

// The block is read even when the merge then drops it, so the reader stands behind it for the data
// that follows.
void GetSensorRecord(SensorRecordReader& reader) { MergeSensorBlock(ReadSensorBlock(reader)); }

}  // namespace ignova
