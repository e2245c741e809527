// The customer project description (compressor test mode): 531 values, stored as variants one after
// another, fixed arrays without counts. Text fields hold a text, switches an int16 (1 on, 0 off). The
// per-cylinder arrays use element k-1 for cylinder k.
#pragma once

#include "params/record_fields.h"
#include "params/variant.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ignova {

constexpr int kProjectCylinderSlots = 17;
using ProjectCylinderArray = std::array<Variant, kProjectCylinderSlots>;

struct ZELProjectRecord {
  Variant DefaultReferenceFile;    // reference file the comparison offers first
  Variant Plant;
  Variant Compression;
  Variant Build;
  Variant Manufactor;
  Variant Model;
  Variant NoOfCyl;
  Variant CylArrangement;
  Variant CompressionStages;
  Variant ComprSingle;             // switch
  Variant ComprDouble;             // switch
  Variant P_Ratio1;
  Variant P_Ratio2;
  Variant Service;
  Variant MolWeight;
  Variant DriverType;
  Variant RatedSpeed;
  ProjectCylinderArray Cyl_HE;          // switches
  ProjectCylinderArray Cyl_CE;
  ProjectCylinderArray Cyl_RodDrop;
  ProjectCylinderArray VibSensor_Vel;
  ProjectCylinderArray VibSensor_Acc;
  ProjectCylinderArray VibSensor_Loc;   // texts from here on
  ProjectCylinderArray CylDiameter;
  ProjectCylinderArray CylStroke;
  ProjectCylinderArray CylRodDiameter;
  ProjectCylinderArray NoOfValvesSuction;
  ProjectCylinderArray NoOfValvesDischarge;
  ProjectCylinderArray CapacityControl;
  ProjectCylinderArray CylStrokePerHour_HE;
  ProjectCylinderArray CylStrokePerHour_CE;
  ProjectCylinderArray SuctionMin;
  ProjectCylinderArray SuctionMax;
  ProjectCylinderArray RATED_DISCHARGE_Min;
  ProjectCylinderArray RATED_DISCHARGE_Max;
  ProjectCylinderArray RATED_Ratio;
  Variant OverallFlow;
  std::array<Variant, 20> Reserved38to57;
  std::array<ProjectCylinderArray, 10> Reserved58to67;
  bool operator==(const ZELProjectRecord&) const = default;
};

template <typename Io, RecordOf<ZELProjectRecord> R>
void Fields(Io& io, R& r) {
  io(r.DefaultReferenceFile, r.Plant, r.Compression, r.Build, r.Manufactor, r.Model, r.NoOfCyl,
     r.CylArrangement, r.CompressionStages, r.ComprSingle, r.ComprDouble, r.P_Ratio1, r.P_Ratio2, r.Service,
     r.MolWeight, r.DriverType, r.RatedSpeed, r.Cyl_HE, r.Cyl_CE, r.Cyl_RodDrop, r.VibSensor_Vel,
     r.VibSensor_Acc, r.VibSensor_Loc, r.CylDiameter, r.CylStroke, r.CylRodDiameter, r.NoOfValvesSuction,
     r.NoOfValvesDischarge, r.CapacityControl, r.CylStrokePerHour_HE, r.CylStrokePerHour_CE, r.SuctionMin,
     r.SuctionMax, r.RATED_DISCHARGE_Min, r.RATED_DISCHARGE_Max, r.RATED_Ratio, r.OverallFlow,
     r.Reserved38to57, r.Reserved58to67);
}

ZELProjectRecord& ZELProject();

// Empties the project: the reference file, the overall flow and the general texts become "", the two
// compression switches 0; elements 0 to 15 of the per-cylinder arrays become "" or 0 (element 16 and the
// reserved fields keep their values).
void ResetZELProject();
void ResetZELProject(ZELProjectRecord& project);

// Project files ("*.capr"): the int32 format number 1, then the record. The format number is read and
// ignored. Reading checks the whole file before it returns; a damaged file raises FileFormatError.
std::string EncodeProjectFile(const ZELProjectRecord& project);
ZELProjectRecord DecodeProjectFile(std::string_view bytes);

// A whole project file, or nothing after the file loader's message naming the file when it cannot be
// read or is damaged.
std::optional<ZELProjectRecord> ReadProjectFile(const std::filesystem::path& file);
// Writes a project file whole (a failed write leaves the old file); false after the message "Can't
// create file" when it could not be written.
bool WriteProjectFile(const std::filesystem::path& file, const ZELProjectRecord& project);

}  // namespace ignova
