#include "calc/mean_pressure_stage.h"

#include "calc/indicated_results.h"
#include "calc/mean_effective_pressure.h"
#include "params/engine_cycle.h"
#include "params/parameter_records.h"
#include "params/volume.h"

namespace ignova {

void MeanPressureStage(CycleRecord& record, CycleSummary& summary, int32_t cylinder,
                       std::span<const double> pressure) {
  const VolumeTablesRecord& tables = VolumeTables();
  const bool fourStroke = EngineCycle().DegreesPerCycle == 720;
  const auto upper = static_cast<int32_t>(pressure.size()) - 1;
  const float nmep = Mitteldruck(pressure, tables.VolumeHalfStep, 0, upper - 1, cylinder);
  const float highPressure =
      fourStroke ? Mitteldruck(pressure, tables.VolumeHalfStep, tables.IndexHalfStart, tables.IndexHalfEnd - 1, cylinder)
                 : nmep;
  const IndicatedResults r =
      CombineMeanPressures(nmep, highPressure, fourStroke, MessParameter().MisfireThreshold.NumberOr(0.0),
                           tables.DisplacementVolume[cylinder], record.Speed.NumberOr(0.0));

  BoundedArray<Variant>* misfire = record.Misfire.ArrayIf<Variant>();
  if (misfire == nullptr) throw Error(err::kTypeMismatch, "Type mismatch: Misfire holds no array");
  record.NMEP[cylinder] = r.nmep;
  record.IMEP[cylinder] = r.imep;
  record.PMEP[cylinder] = r.pmep;
  (*misfire)[cylinder] = Variant(r.misfire);
  summary.IndicatedWork[cylinder] = r.work;
  summary.IndicatedPower[cylinder] = r.power;
  summary.IndicatedTorque[cylinder] = r.torque;
}

void CylinderMeanPressureStatistics(const CycleRecord& record, CycleSummary& summary) {
  const auto cylinders = static_cast<size_t>(MotorData().CylinderCount);
  if (record.IMEP.size() < cylinders || record.PMEP.size() < cylinders || record.NMEP.size() < cylinders) {
    ThrowSubscriptOutOfRange();
  }
  const MeanAndSpread imep = MeanAndSpreadOfValid(std::span<const float>(record.IMEP.data(), cylinders));
  const MeanAndSpread pmep = MeanAndSpreadOfValid(std::span<const float>(record.PMEP.data(), cylinders));
  const MeanAndSpread nmep = MeanAndSpreadOfValid(std::span<const float>(record.NMEP.data(), cylinders));
  summary.IMEPMean = imep.mean;
  summary.PMEPMean = pmep.mean;
  summary.NMEPMean = nmep.mean;
  summary.IMEPStdDev = imep.spread;
  summary.PMEPStdDev = pmep.spread;
  summary.NMEPStdDev = nmep.spread;
}

}  // namespace ignova
