// The parameter set: the five program-wide records that describe an engine set-up and a measurement.
//
// Fields stand in their stored order (parameter, data and autosave files store the records whole);
// reserved fields are kept and stored like the others. Per-channel arrays run over 0..C+A (C the
// cylinders, A the additional channels, C+A the time slot), the acquisition channel arrays over
// 0..AQChannelCount and the injection arrays over 0..A. A new record is all zero and empty;
// NewParameterSet (new_parameter_set.h) gives the defaults.
//
// Some neighbours know a field under another name: `ResolutionIndex` is the clock pulses per stored
// sample (called CdmDivisor by the engine), `KnockLineSlope`/`KnockLineOffset` are the knock line's A and
// B, `TorqueUnit` is TQUnit, `TimeResolutionPoints` is TimeResolutionPulses, `ResultOutput` is the
// result-output table.
#pragma once

#include "params/bounded_array.h"
#include "params/record_fields.h"
#include "params/variant.h"

#include <array>
#include <cstdint>
#include <string>

namespace ignova {

// Engine and channel configuration.
struct MotorDataRecord {
  std::string Designation;
  int16_t CylinderCount = 0;
  BoundedArray<int16_t> IgnitionOffset;      // per channel [°CA]
  BoundedArray<float> ScaleFactor;           // per channel, never 0
  BoundedArray<float> ScaleOffset;           // per channel
  BoundedArray<std::string> Unit;            // per channel
  BoundedArray<float> PistonOffset;          // per channel [mm]
  BoundedArray<std::string> ChannelName;     // per channel
  float LegacyConRodLength = 0;              // [mm], files before 21000 only
  float LegacyStroke = 0;
  float LegacyBore = 0;
  float LegacyPolytropicExponent = 0;
  float LegacyCompressionRatio = 0;
  BoundedArray<Variant> InputChannel;        // per channel; the time slot holds "DummyTime"
  int16_t AdditionalChannels = 0;
  Variant ReferenceCylinder;                 // 1..C
  Variant Reserved17;
  BoundedArray<int16_t> ModuleType;          // per channel
  BoundedArray<float> ModuleGain;            // per channel
  Variant AQSetupBlob;                       // byte array (code 8192+17); empty in data files
  Variant EngineType;                        // 0 four-stroke, 1 two-stroke, 2 pump
  BoundedArray<float> CardOffset;            // per channel
  Variant LossAngle;                         // [°CA]
  bool operator==(const MotorDataRecord&) const = default;
};

template <typename Io, RecordOf<MotorDataRecord> R>
void Fields(Io& io, R& r) {
  io(r.Designation, r.CylinderCount, r.IgnitionOffset, r.ScaleFactor, r.ScaleOffset, r.Unit, r.PistonOffset,
     r.ChannelName, r.LegacyConRodLength, r.LegacyStroke, r.LegacyBore, r.LegacyPolytropicExponent,
     r.LegacyCompressionRatio, r.InputChannel, r.AdditionalChannels, r.ReferenceCylinder, r.Reserved17,
     r.ModuleType, r.ModuleGain, r.AQSetupBlob, r.EngineType, r.CardOffset, r.LossAngle);
}

// Per-channel engine geometry (lengths in mm).
struct MotorGeometryRecord {
  BoundedArray<float> ConRodLength;
  BoundedArray<float> Stroke;
  BoundedArray<float> Bore;
  BoundedArray<float> PolytropicExponent;
  BoundedArray<float> CompressionRatio;
  BoundedArray<float> PistonRodDiameter;     // customer project mode
  BoundedArray<float> CrankOffset;           // crankshaft (pin) offset
  std::array<BoundedArray<float>, 4> Reserved8to11;
  BoundedArray<int16_t> CylinderOfChannel;   // 0-based cylinder of a channel, -1 for none
  std::array<BoundedArray<int16_t>, 4> Reserved13to16;
  std::array<BoundedArray<Variant>, 5> Reserved17to21;
  Variant PreCycles;
  Variant AQChannelCount;                    // upper index of the acquisition software's channel list
  std::array<Variant, 3> Reserved24to26;
  bool operator==(const MotorGeometryRecord&) const = default;
};

template <typename Io, RecordOf<MotorGeometryRecord> R>
void Fields(Io& io, R& r) {
  io(r.ConRodLength, r.Stroke, r.Bore, r.PolytropicExponent, r.CompressionRatio, r.PistonRodDiameter,
     r.CrankOffset, r.Reserved8to11, r.CylinderOfChannel, r.Reserved13to16, r.Reserved17to21, r.PreCycles,
     r.AQChannelCount, r.Reserved24to26);
}

// The acquisition software's channel list and the placement of its embedded window (twips).
struct AcquisitionChannelsRecord {
  BoundedArray<std::string> ChannelName;
  BoundedArray<int16_t> ChannelType;
  BoundedArray<std::string> ChannelInfo;
  int16_t AQWindowLeft = 0;
  int16_t AQWindowTop = 0;
  int16_t AQWindowWidth = 0;
  int16_t AQWindowHeight = 0;
  int16_t AQWindowState = 0;                 // 0 normal, 1 minimised
  int16_t AQDisplayValue1 = 0;
  int16_t AQDisplayValue2 = 0;
  std::array<BoundedArray<float>, 5> Reserved11to15;
  std::array<BoundedArray<double>, 5> Reserved16to20;
  std::array<BoundedArray<float>, 5> Reserved21to25;
  std::array<BoundedArray<int16_t>, 5> Reserved26to30;
  std::array<Variant, 20> Reserved31to50;
  bool operator==(const AcquisitionChannelsRecord&) const = default;
};

template <typename Io, RecordOf<AcquisitionChannelsRecord> R>
void Fields(Io& io, R& r) {
  io(r.ChannelName, r.ChannelType, r.ChannelInfo, r.AQWindowLeft, r.AQWindowTop, r.AQWindowWidth,
     r.AQWindowHeight, r.AQWindowState, r.AQDisplayValue1, r.AQDisplayValue2, r.Reserved11to15,
     r.Reserved16to20, r.Reserved21to25, r.Reserved26to30, r.Reserved31to50);
}

// Measurement settings.
struct MessParameterRecord {
  int16_t Reserved1 = 0;
  int16_t CdmPerCycle = 0;                   // clock pulses per engine cycle
  int16_t ScopeBuffer = 0;                   // cycles in the buffer (N); in a data file the stored cycles
  int16_t WindowStart = 0;                   // [°CA]
  int16_t WindowEnd = 0;                     // [°CA]
  Variant ZeroPointCorrection;
  float RefPoint1 = 0;                       // [°CA]
  float RefPoint2 = 0;                       // [°CA]
  std::array<uint8_t, 4> Reserved9{};
  bool HeatReleaseOn = false;
  bool StatisticsOn = false;
  BoundedArray<std::string> ResultNames;     // by result code
  BoundedArray<Variant> ChannelColor;        // default trace colour (int32 RGB) per channel
  Variant DerivativeOn;
  Variant PhaseShift;                        // [°CA]
  Variant SensorType;
  Variant SimulationOn;
  Variant SimulationFile;                    // path of the simulation recording
  Variant OverwriteMotorData;
  Variant OverwriteMessParameter;
  Variant SampleDelayAngle;                  // written by the run start from the cycle's resolution
  bool KnockOn = false;
  int16_t WindowWidthRef = 0;
  int16_t WindowWidthKnock = 0;
  int16_t FilterOrderLP = 0;
  int16_t FilterOrderHP = 0;
  float KnockSpeed1 = 0;                     // [rpm]
  float KnockSpeed2 = 0;                     // [rpm]
  float KnockCorr1 = 0;
  float KnockCorr2 = 0;
  float KnockThreshold = 0;
  float NoiseThreshold = 0;
  std::array<uint8_t, 4> Reserved33{};
  float KnockLineSlope = 0;
  float KnockLineOffset = 0;
  float TimeResolution = 0;                  // [°CA]
  double LegacySoiUse = 0;                   // injection settings of files before 22014
  double LegacySoiChannel = 0;
  double LegacySoiLimit = 0;
  double MainWindowWidth = 0;
  double MainWindowHeight = 0;
  int16_t ResolutionIndex = 0;               // clock pulses per stored sample (CdmDivisor)
  int16_t HeatReleaseStart = 0;              // [°CA]
  int16_t HeatReleaseEnd = 0;                // [°CA]
  int16_t TimeResolutionPoints = 0;
  bool XmepOn = false;
  BoundedArray<Variant> ResultOutput;        // two dimensions: rows 0..50, columns 0..10
  Variant TriggerPulses;
  Variant TriggerOffset;                     // [°CA]
  std::array<Variant, 2> Reserved50to51;
  Variant MaxPressureRiseOn;
  Variant BurnPointPercent;                  // [%]
  Variant MisfireThreshold;                  // [bar]
  Variant TorqueUnit;
  Variant TIUnit;
  bool operator==(const MessParameterRecord&) const = default;
};

template <typename Io, RecordOf<MessParameterRecord> R>
void Fields(Io& io, R& r) {
  io(r.Reserved1, r.CdmPerCycle, r.ScopeBuffer, r.WindowStart, r.WindowEnd, r.ZeroPointCorrection, r.RefPoint1,
     r.RefPoint2, r.Reserved9, r.HeatReleaseOn, r.StatisticsOn, r.ResultNames, r.ChannelColor, r.DerivativeOn,
     r.PhaseShift, r.SensorType, r.SimulationOn, r.SimulationFile, r.OverwriteMotorData,
     r.OverwriteMessParameter, r.SampleDelayAngle, r.KnockOn, r.WindowWidthRef, r.WindowWidthKnock,
     r.FilterOrderLP, r.FilterOrderHP, r.KnockSpeed1, r.KnockSpeed2, r.KnockCorr1, r.KnockCorr2,
     r.KnockThreshold, r.NoiseThreshold, r.Reserved33, r.KnockLineSlope, r.KnockLineOffset, r.TimeResolution,
     r.LegacySoiUse, r.LegacySoiChannel, r.LegacySoiLimit, r.MainWindowWidth, r.MainWindowHeight,
     r.ResolutionIndex, r.HeatReleaseStart, r.HeatReleaseEnd, r.TimeResolutionPoints, r.XmepOn,
     r.ResultOutput, r.TriggerPulses, r.TriggerOffset, r.Reserved50to51, r.MaxPressureRiseOn,
     r.BurnPointPercent, r.MisfireThreshold, r.TorqueUnit, r.TIUnit);
}

// Calculation settings.
struct BerechnungsParameterRecord {
  int16_t HRFilterOrder = 0;
  int16_t ZeroCorrType = 0;                  // 0 thermodynamic, 1 known value, 2 measured
  std::array<float, 33> ZeroCorrValue{};     // element 0: the known zero-point pressure [bar]
  int16_t ZeroCorrChannel = 0;
  int16_t ZeroCorrPos = 0;                   // [°CA]
  int16_t ZeroCorrFilter = 0;
  int16_t MediumType = 0;                    // 0 gasoline, 1 diesel, ...
  float KhmaxLimit = 0;
  float ExaveLimit = 0;
  BoundedArray<float> SoiUse;                // per additional channel, 0..A
  BoundedArray<float> SoiChannel;
  BoundedArray<float> SoiLimit;
  std::array<BoundedArray<float>, 2> Reserved13to14;
  std::array<BoundedArray<double>, 5> Reserved15to19;
  std::array<BoundedArray<float>, 5> Reserved20to24;
  std::array<BoundedArray<int16_t>, 5> Reserved25to29;
  Variant PostTriggerOffset;                 // [°CA]
  Variant ManualDriftPos;                    // [°CA]
  Variant CdmBothEdges;
  std::array<Variant, 17> Reserved33to49;
  bool operator==(const BerechnungsParameterRecord&) const = default;
};

template <typename Io, RecordOf<BerechnungsParameterRecord> R>
void Fields(Io& io, R& r) {
  io(r.HRFilterOrder, r.ZeroCorrType, r.ZeroCorrValue, r.ZeroCorrChannel, r.ZeroCorrPos, r.ZeroCorrFilter,
     r.MediumType, r.KhmaxLimit, r.ExaveLimit, r.SoiUse, r.SoiChannel, r.SoiLimit, r.Reserved13to14,
     r.Reserved15to19, r.Reserved20to24, r.Reserved25to29, r.PostTriggerOffset, r.ManualDriftPos,
     r.CdmBothEdges, r.Reserved33to49);
}

// The program-wide records.
MotorDataRecord& MotorData();
MotorGeometryRecord& MotorGeometry();
AcquisitionChannelsRecord& AcquisitionChannels();
MessParameterRecord& MessParameter();
BerechnungsParameterRecord& BerechnungsParameter();

}  // namespace ignova
