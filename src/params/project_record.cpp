/*
 * Keeps the shared customer project record, resets it and converts project records to and from
 * files. Writing encodes the record behind a format number and hands over the bytes in one piece;
 * reading runs the same path backwards. ReadProjectFile and WriteProjectFile turn a failure into a
 * message and an empty result or false. Neither touches the shared record, so a caller has to
 * assign what was read.
 */
#include "params/project_record.h"

#include "params/load_data.h"
#include "params/record_reader.h"
#include "params/record_writer.h"
#include "params/write_failure.h"
#include "shell/file_io.h"
#include "shell/prompt.h"
#include "shell/texts.h"

namespace ignova {

ZELProjectRecord& ZELProject() {
  static ZELProjectRecord record;
  return record;
}

namespace {

// Elements 0..15 of the per-cylinder arrays are reset; element 16 keeps its value.
constexpr int kResetCylinderSlots = 16;

void ResetCylinderArray(ProjectCylinderArray& values, const Variant& empty) {
  for (int i = 0; i < kResetCylinderSlots; ++i) values[i] = empty;
}

}  // namespace

void ResetZELProject(ZELProjectRecord& p) {
  // A reset field holds a typed value, an empty text or an int16 0, rather than the empty variant
  // of a new record.
  const Variant noText{std::string()};
  const Variant off{int16_t{0}};
  p.DefaultReferenceFile = noText;
  p.OverallFlow = noText;
  for (Variant* text : {&p.Plant, &p.Compression, &p.Build, &p.Manufactor, &p.Model, &p.NoOfCyl, &p.CylArrangement,
                        &p.CompressionStages, &p.P_Ratio1, &p.P_Ratio2, &p.Service, &p.MolWeight, &p.DriverType,
                        &p.RatedSpeed}) {
    *text = noText;
  }
  p.ComprSingle = off;
  p.ComprDouble = off;
  for (ProjectCylinderArray* texts :
       {&p.VibSensor_Loc, &p.CylDiameter, &p.CylStroke, &p.CylRodDiameter, &p.NoOfValvesSuction,
        &p.NoOfValvesDischarge, &p.CapacityControl, &p.CylStrokePerHour_HE, &p.CylStrokePerHour_CE, &p.SuctionMin,
        &p.SuctionMax, &p.RATED_DISCHARGE_Min, &p.RATED_DISCHARGE_Max, &p.RATED_Ratio}) {
    ResetCylinderArray(*texts, noText);
  }
  for (ProjectCylinderArray* switches : {&p.Cyl_HE, &p.Cyl_CE, &p.Cyl_RodDrop, &p.VibSensor_Vel, &p.VibSensor_Acc}) {
    ResetCylinderArray(*switches, off);
  }
}

void ResetZELProject() { ResetZELProject(ZELProject()); }

std::string EncodeProjectFile(const ZELProjectRecord& project) {
  RecordWriter w;
  // Must come first, because DecodeProjectFile takes one int32 off the front before the record.
  w.Int32(1);
  w.Record(project);
  return w.Take();
}

ZELProjectRecord DecodeProjectFile(std::string_view bytes) {
  RecordReader r(bytes, "project file");
  // The call has to stay although its result is dropped: it moves the reader past the number to
  // where the record begins.
  r.Int32();  // format number: read and ignored
  return r.Record<ZELProjectRecord>();
}

std::optional<ZELProjectRecord> ReadProjectFile(const std::filesystem::path& file) {
  const std::optional<std::string> bytes = ReadWholeFile(file);
  if (!bytes) {
    ReportFileNotLoaded(file, "The file cannot be read.");
    return std::nullopt;
  }
  // Decoding builds a separate record, so an error halfway through leaves nothing partly filled
  // for the caller.
  try {
    return DecodeProjectFile(*bytes);
  } catch (const std::exception& e) {
    ReportFileNotLoaded(file, e.what());
    return std::nullopt;
  }
}

bool WriteProjectFile(const std::filesystem::path& file, const ZELProjectRecord& project) {
  std::string error;
  if (WriteWholeFile(file, EncodeProjectFile(project), &error)) return true;
  ReportWriteFailure(file, error, "frmZEL_Project SaveProject");
  return false;
}

}  // namespace ignova
