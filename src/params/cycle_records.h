// The cycle ring buffer: the last N measured cycles of all channels, the block-average record behind
// them, one summary per record and the per-channel result statistics.
//
// InitStructures (structures.h) sizes every array here once per configuration; the engine and the
// calculations write into them and never resize them. Cyl = CylinderCount, Add = AdditionalChannels,
// WP = WindowPoints, N = ScopeBuffer.
#pragma once

#include "params/bounded_array.h"
#include "params/record_fields.h"
#include "params/variant.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ignova {

// One engine cycle of all channels. The field order is the one older data files store whole records
// in. Comments give the result code and name prefix that reads a field.
struct CycleRecord {
  int32_t CycleNumber = 0;                  // CyclesRecorded when the cycle was stored
  float Resolution = 0;                     // [°CA per sample]
  int16_t SampleStep = 0;                   // clock pulses per sample; below 1: the record holds no cycle
  BoundedArray<double> Curves;              // (channel 0..Cyl+Add, sample 0..WP-1); 0 "P_Cyl_", 9 "AddChan_"
  BoundedArray<float> ZeroOffset;           // per cylinder [bar]; 12 "Pcorr_"
  BoundedArray<double> LowPassCurves;       // (cylinder, sample); 4 "LP_"
  BoundedArray<double> HighPassCurves;      // (cylinder, sample); 5 "HP_"
  BoundedArray<Variant> LowPassMax;         // per cylinder
  BoundedArray<Variant> LowPassMin;
  BoundedArray<Variant> LowPassMaxIndex;
  BoundedArray<Variant> LowPassMinIndex;
  BoundedArray<Variant> PressureMax;        // 10 "Max_"
  BoundedArray<Variant> PressureMin;
  BoundedArray<Variant> PressureMaxAngle;   // 11 "AMax_"
  BoundedArray<Variant> PressureMinIndex;
  BoundedArray<float> E10;                  // 38 "E10_"
  BoundedArray<float> E50;                  // 39 "E50_"
  BoundedArray<float> E90;                  // 47 "E90_"
  BoundedArray<float> KnockFactor;          // 14 "KF_"
  BoundedArray<float> KnockEvent;           // 16 "KE_"
  BoundedArray<float> KnockRefAngle;        // 15 "FBP_"
  BoundedArray<float> IMEP;                 // 33 "IMEP_" (full-cycle value 1)
  BoundedArray<float> PMEP;                 // 34 "PMEP_" (full-cycle value 2)
  BoundedArray<float> NMEP;                 // 35 "NMEP_" (full-cycle value 3)
  std::array<uint8_t, 4> Spare25{};
  BoundedArray<float> RefVolume1;           // per cylinder [litres] at RefPoint1
  BoundedArray<float> RefVolume2;           // per cylinder [litres] at RefPoint2
  Variant QHCurves;                         // (cylinder, sample) float64 array; 3 "QH_"
  Variant IHCurves;                         // (cylinder, sample) float64 array; 2 "IH_"
  std::array<uint8_t, 8> Spare30{};
  BoundedArray<double> DerivativeCurves;    // (cylinder, sample); 1 "P_Der_"
  Variant Speed;                            // [rpm]; 40 "N"
  Variant AQChannelValues;                  // float32 array 0..24 of the acquisition software's channels
  BoundedArray<Variant> PressureRiseMax;    // per cylinder; 31 "dpMax_"
  BoundedArray<Variant> PressureRiseMaxAngle;  // 32 "AdpMax_"
  Variant Misfire;                          // variant array per cylinder; 36 "MF_"
  Variant E05;                              // variant array per cylinder; 37 "E05_"
  Variant BurnPointUser;                    // variant array per cylinder; 13 "EX_"
  Variant InjectionStart;                   // variant array 0..Add; 48 "SOI"
  Variant InjectionEnd;                     // variant array 0..Add; 49 "EOI"
  Variant Spare41;
  bool operator==(const CycleRecord&) const = default;
};

template <typename Io, RecordOf<CycleRecord> R>
void Fields(Io& io, R& r) {
  io(r.CycleNumber, r.Resolution, r.SampleStep, r.Curves, r.ZeroOffset, r.LowPassCurves, r.HighPassCurves,
     r.LowPassMax, r.LowPassMin, r.LowPassMaxIndex, r.LowPassMinIndex, r.PressureMax, r.PressureMin,
     r.PressureMaxAngle, r.PressureMinIndex, r.E10, r.E50, r.E90, r.KnockFactor, r.KnockEvent, r.KnockRefAngle,
     r.IMEP, r.PMEP, r.NMEP, r.Spare25, r.RefVolume1, r.RefVolume2, r.QHCurves, r.IHCurves, r.Spare30,
     r.DerivativeCurves, r.Speed, r.AQChannelValues, r.PressureRiseMax, r.PressureRiseMaxAngle, r.Misfire,
     r.E05, r.BurnPointUser, r.InjectionStart, r.InjectionEnd, r.Spare41);
}

// Results of one cycle over all cylinders; never stored, recomputed with the cycles.
struct CycleSummary {
  BoundedArray<float> IndicatedWork;        // per cylinder [J]; 75 "IWork_"
  BoundedArray<float> IndicatedPower;       // [kW]; 76 "IPower_"
  BoundedArray<float> IndicatedTorque;      // [Nm]; 77 "ITorqu_"
  int16_t KhmaxLimitFlag = 0;               // 78 "KHMAX_L"
  int16_t ExaveLimitFlag = 0;               // 79 "EXAVE_L"
  BoundedArray<float> CombustionStart;      // 50 "SOC_"
  BoundedArray<float> CombustionEnd;        // 80 "EOC_"
  BoundedArray<float> CombustionDuration;   // 81 "DOC_"
  float IMEPMean = 0;                       // 82
  float PMEPMean = 0;                       // 83
  float NMEPMean = 0;                       // 84
  float IMEPStdDev = 0;                     // 85
  float PMEPStdDev = 0;                     // 86
  float NMEPStdDev = 0;                     // 87
  bool operator==(const CycleSummary&) const = default;
};

// Statistics of one result of one channel; never stored. Values, Mean, Max, Min and StdDev are indexed
// like Cycles (0..N).
struct ResultSlot {
  std::string NameMean;
  std::string NameMax;
  std::string NameMin;
  std::string NameStdDev;
  BoundedArray<Variant> Values;
  BoundedArray<Variant> Mean;
  BoundedArray<Variant> Max;
  BoundedArray<Variant> Min;
  BoundedArray<Variant> StdDev;
  bool operator==(const ResultSlot&) const = default;
};

constexpr int32_t kResultSlotTop = 20;  // slots 0..20; 0..4 are written

// The buffer: indices 0..N-1 the ring, N the block-average record.
std::vector<CycleRecord>& Cycles();
std::vector<CycleSummary>& CycleSummaries();
// Two dimensions: (slot 0..20, channel 0..Cyl+Add); access as ResultSlots()(slot, channel).
BoundedArray<ResultSlot>& ResultSlots();
// Index in Cycles of the cycle shown and selected (N = the average record); during a run the ring
// position being written, between ticks the position the next cycle goes to.
int32_t& CurrentCycle();
// Cycles recorded in the run so far (may exceed N after the ring wrapped).
int32_t& CyclesRecorded();

}  // namespace ignova
