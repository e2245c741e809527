/*
 * Turns a checked dialog snapshot into a complete new set of parameter records, working on a copy.
 * BuildStorePlan copies the current records, lets the Store functions overwrite their share of the
 * copy and marks whether the change is structural, moves the post-trigger or calls for a
 * recalculation; TakeOverParameterRecords moves a finished set into the live records. Order
 * counts: the cylinder counts are stored before the geometry, and the clock pulses are final
 * before the time resolution is computed. Clock pulses out of range or a missing table row raise
 * an Error, and then no plan is returned.
 */
#include "paramdialog/parameter_store.h"

#include "paramdialog/clock_sensor_page.h"
#include "paramdialog/dialog_numbers.h"
#include "shell/errors.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace ignova {

ParameterRecords LiveParameterRecords() {
  return ParameterRecords{MotorData(),           MotorGeometry(),
                          AcquisitionChannels(), MessParameter(),
                          BerechnungsParameter(), SensorTable().Sensors,
                          SensorTable().ActiveSensorName};
}

// Call it with a finished set: the parts are replaced one after another, and until the last line
// the live records mix old and new values.
void TakeOverParameterRecords(ParameterRecords records) {
  MotorData() = std::move(records.motorData);
  MotorGeometry() = std::move(records.motorGeometry);
  AcquisitionChannels() = std::move(records.acquisitionChannels);
  MessParameter() = std::move(records.messParameter);
  BerechnungsParameter() = std::move(records.berechnungsParameter);
  SensorTable().Sensors = std::move(records.sensors);
  SensorTable().ActiveSensorName = std::move(records.activeSensorName);
}

namespace {

// Just below 1, so that one pulse per sample that rounding has pushed slightly under 1 is not
// taken for a finer resolution.
constexpr double kFinerThanClock = 0.99999;

[[noreturn]] void ThrowMissingRow() { throw Error(3021, "No current record"); }

template <typename Row>
const Row& TableRow(const std::vector<Row>& rows, int32_t index) {
  // A negative index is tested first, since the cast would turn it into a huge number. A table
  // shorter than the entered counts thus ends in an Error instead of a read past its end.
  if (index < 0 || static_cast<size_t>(index) >= rows.size()) ThrowMissingRow();
  return rows[static_cast<size_t>(index)];
}

// Makes index `upper` exist, keeping the elements that are there.
template <typename T>
void Reach(BoundedArray<T>& a, int32_t upper) {
  if (a.Rank() != 1 || a.empty() || a.Upper() < upper) a.ReDimPreserve(upper);
}

// Sizes a per-channel array to exactly 0..upper (the time slot is the last element).
template <typename T>
void SizeChannels(BoundedArray<T>& a, int32_t upper) {
  a.ReDimPreserve(upper);
}

Variant CheckValue(int value) { return Variant(static_cast<int16_t>(value)); }

bool Checked(int value) { return value != 0; }

bool SameFlag(bool stored, int value) { return stored == Checked(value); }
// Both sides are reduced to on or off, so a stored -1 equals a box at 1, and a value that holds no
// number counts as off.
bool SameFlag(const Variant& stored, int value) { return (stored.NumberOr(0) != 0) == Checked(value); }

// The entry is narrowed before the comparison: 0.1 as a double differs from 0.1 as a float, and an
// unchanged value would look changed.
bool SameSingle(float stored, const std::string& text) { return stored == static_cast<float>(Number(text)); }

// Whether the dialog changes what the cycle buffer is built from.
bool StructuralChange(const ParamDialogSnapshot& d, const ParameterRecords& r) {
  const MotorDataRecord& md = r.motorData;
  const MessParameterRecord& mp = r.messParameter;
  // Covers just what can be compared before storing; BuildStorePlan adds the clock pulses and the
  // resolution index once they are worked out.
  bool changed = md.AdditionalChannels != Number(d.additionalChannels) ||
                 md.CylinderCount != Number(d.cylinderCount) || mp.ScopeBuffer != Number(d.scopeBuffer) ||
                 mp.WindowStart != Number(d.windowStart) || mp.WindowEnd != Number(d.windowEnd) ||
                 md.EngineType.NumberOr(0) != d.engineType || !SameSingle(mp.RefPoint1, d.refPoint1) ||
                 !SameSingle(mp.RefPoint2, d.refPoint2) ||
                 r.motorGeometry.AQChannelCount.NumberOr(0) != Number(d.acqChannelCount);
  // In analyze mode these switches do not count as structural; CalculationSettings holds them as
  // well, so there a change leads to a recalculation instead.
  if (!d.analyzeMode) {
    changed = changed || !SameFlag(mp.HeatReleaseOn, d.heatRelease) || !SameFlag(mp.KnockOn, d.knock) ||
              !SameFlag(mp.DerivativeOn, d.derivative) || !SameFlag(mp.MaxPressureRiseOn, d.maxPressureRise);
  }
  return changed;
}

// What the calculations of a stored cycle read besides its curves: their switches and settings, and the
// geometry the volume tables are built from. A change of any of them makes the stored results stale.
// Values of any type are compared as the calculations read them, so that a value stored in another
// type (a flag as True, a number as a Single) is no change.
auto CalculationSettings(const ParameterRecords& r) {
  const MessParameterRecord& mp = r.messParameter;
  const BerechnungsParameterRecord& bp = r.berechnungsParameter;
  const MotorGeometryRecord& g = r.motorGeometry;
  const auto flag = [](const Variant& v) { return v.NumberOr(0) != 0; };
  const auto number = [](const Variant& v) { return v.NumberOr(0); };
  // make_tuple copies the values, so the result stays valid when the records change or go away. A
  // new setting that a calculation reads belongs in this list; left out, a change of it would not
  // set recalculate.
  return std::make_tuple(
      mp.HeatReleaseOn, mp.StatisticsOn, flag(mp.DerivativeOn), mp.KnockOn, mp.XmepOn, flag(mp.MaxPressureRiseOn),
      mp.WindowWidthRef, mp.WindowWidthKnock, mp.FilterOrderLP, mp.FilterOrderHP, mp.KnockSpeed1, mp.KnockSpeed2,
      mp.KnockCorr1, mp.KnockCorr2, mp.KnockThreshold, mp.NoiseThreshold, mp.KnockLineSlope, mp.KnockLineOffset,
      mp.TimeResolution, mp.TimeResolutionPoints, mp.HeatReleaseStart, mp.HeatReleaseEnd, number(mp.BurnPointPercent),
      number(mp.MisfireThreshold), number(mp.TorqueUnit), number(mp.TIUnit), bp.HRFilterOrder, bp.MediumType,
      bp.KhmaxLimit, bp.ExaveLimit, bp.SoiUse, bp.SoiChannel, bp.SoiLimit, g.ConRodLength, g.Stroke, g.Bore,
      g.PolytropicExponent, g.CompressionRatio, g.PistonRodDiameter, g.CrankOffset, r.motorData.PistonOffset);
}

SensorDef& SelectedSensor(const ParamDialogSnapshot& d, ParameterRecords& r) {
  // A negative index is refused like one past the end. The reference returned points into the
  // records passed in, so what StoreClockPerSample writes through it ends up in the plan.
  if (d.tachyxSensor < 0 || static_cast<size_t>(d.tachyxSensor) >= r.sensors.size()) {
    throw Error(err::kSubscriptOutOfRange, "Subscript out of range");
  }
  return r.sensors[static_cast<size_t>(d.tachyxSensor)];
}

void StoreTriggerPulses(const ParamDialogSnapshot& d, const StoreEnvironment& env, ParameterRecords& r,
                        ClockSensorArea& area) {
  MessParameterRecord& mp = r.messParameter;
  // Written before the sensor area receives the record, so that a value it may set is not
  // overwritten.
  mp.TriggerPulses = Variant(int16_t{0});
  if (env.tachyxActive) {
    area.StoreSensorSettings(SelectedSensor(d, r), mp);
  } else {
    // Without the clock module 0 stands for one pulse per revolution and 1 for the other choice.
    mp.TriggerPulses = Variant(static_cast<int16_t>(Checked(d.trgPulsPerRevolution) ? 0 : 1));
  }
}

void StoreEngineAndMeasurement(const ParamDialogSnapshot& d, ParameterRecords& r) {
  MotorDataRecord& md = r.motorData;
  MessParameterRecord& mp = r.messParameter;
  // StoreGeometry takes its sizes from these two counts, so this function has to run before it.
  md.AdditionalChannels = ToInteger(Number(d.additionalChannels));
  md.CylinderCount = ToInteger(Number(d.cylinderCount));
  mp.ScopeBuffer = ToInteger(Number(d.scopeBuffer));
  r.motorGeometry.PreCycles = Variant(Number(d.preCycles));
  md.EngineType = Variant(static_cast<int16_t>(d.engineType));
  mp.WindowStart = ToInteger(Number(d.windowStart));
  mp.WindowEnd = ToInteger(Number(d.windowEnd));
  md.Designation = d.designation;
  md.ReferenceCylinder = Variant(PlainNumber(d.referenceCylinder));
  if (d.lossAngle) md.LossAngle = *d.lossAngle;
  mp.TriggerOffset = Variant(Number(d.triggerOffset));
  mp.RefPoint1 = static_cast<float>(Number(d.refPoint1));
  mp.RefPoint2 = static_cast<float>(Number(d.refPoint2));
  mp.HeatReleaseOn = Checked(d.heatRelease);
  mp.KnockOn = Checked(d.knock);
  mp.StatisticsOn = Checked(d.statistics);
  mp.DerivativeOn = CheckValue(d.derivative);
  mp.XmepOn = Checked(d.xmep);
}

// The clock pulses that reach the acquisition: the entered count times the sensor's edge or encoder
// factor and, on a KORVIN board clocked on both edges, times 2. Kept wide until it is checked.
int64_t AcquiredClockPulses(const ParamDialogSnapshot& d, const StoreEnvironment& env, ParameterRecords& r,
                            bool bothEdges) {
  // An encoder in mode 2 turns 1024 pulses into 4096, and counting on both edges makes that 8192.
  // With 10000 pulses the first factor alone gives 40000, which a signed 16-bit number cannot
  // hold.
  int64_t pulses = ToInteger(PlainNumber(d.cdmCount));
  if (env.tachyxActive) {
    const SensorDef& sensor = SelectedSensor(d, r);
    r.activeSensorName = d.tachyxSensorText;
    if ((sensor.Mode == kSensorCdmA || sensor.Mode == kSensorCdmB) && sensor.Edge == 2) pulses *= 2;
    if (sensor.Mode == kSensorEncoder && sensor.Encoder_Mode == 2) pulses *= 4;
    if (sensor.Mode == kSensorEncoder && sensor.Encoder_Mode == 1) pulses *= 2;
  }
  if (CountOnBothEdges(bothEdges, d.cdmBothEdgesVisible, d.cdmBothEdgesEnabled, env.adType)) pulses *= 2;
  return pulses;
}

int16_t ClockPulses16(int64_t pulses) {
  // Passing the dialog's check is not enough: 21600 doubled for both edges is 43200 and is refused
  // here instead of wrapping into a negative number.
  if (pulses < 1 || pulses > INT16_MAX) throw Error(err::kOverflow, "Overflow");
  return static_cast<int16_t>(pulses);
}

void StoreOptions(const ParamDialogSnapshot& d, ParameterRecords& r, ClockSensorArea& area) {
  MessParameterRecord& mp = r.messParameter;
  mp.SensorType = Variant(area.SetSensorTypeIndex());
  mp.SimulationOn = CheckValue(d.simulation);
  mp.SimulationFile = Variant(d.simulationFile);
  mp.OverwriteMessParameter = CheckValue(d.overwriteMessParameter);
  mp.OverwriteMotorData = CheckValue(d.overwriteMotorData);
  mp.ZeroPointCorrection = CheckValue(d.zeroPointCorrection);
}

// Clock pulses per stored sample; with the clock module a resolution finer than its pulses makes the
// module multiply them.
void StoreClockPerSample(const ParamDialogSnapshot& d, const StoreEnvironment& env, ParameterRecords& r,
                         int64_t& pulses, int16_t degrees) {
  const double resolution = Number(d.resolution);
  // Over 720 degrees, 3600 pulses at a resolution of 1 give 5 pulses per sample, and 720 pulses at
  // 0.5 give 0.5, less than one.
  const double perSample = static_cast<double>(pulses) * resolution / degrees;
  int16_t resolutionIndex = 0;
  if (env.tachyxActive) {
    SensorDef& sensor = SelectedSensor(d, r);
    sensor.CDM_Divider = 1;
    if (perSample < kFinerThanClock) {
      // 0.5 pulses per sample give a multiplier of 2: 720 pulses become 1440 and a sample takes
      // one of them. The resolution must be above 0, which CheckParameterDialog makes sure of, or
      // the quotient has no finite value.
      const int16_t multiplier = ToInteger(1.0 / perSample);
      pulses *= multiplier;
      sensor.CDM_Multiplier = multiplier;
      resolutionIndex = 1;
    } else {
      sensor.CDM_Multiplier = 0;
      resolutionIndex = ToInteger(perSample);
    }
    sensor.CdmCount = static_cast<int32_t>(ClockPulses16(pulses));
  } else {
    resolutionIndex = ToInteger(perSample);
  }
  r.messParameter.CdmPerCycle = ClockPulses16(pulses);
  // At least one pulse per sample: without the clock module nothing multiplies the pulses, so a
  // finer resolution ends at the clock's own.
  r.messParameter.ResolutionIndex = std::max<int16_t>(resolutionIndex, 1);
}

void StoreCalculation(const ParamDialogSnapshot& d, ParameterRecords& r, int16_t degrees) {
  MessParameterRecord& mp = r.messParameter;
  mp.MaxPressureRiseOn = CheckValue(d.maxPressureRise);
  mp.BurnPointPercent = Variant(Number(d.burnPointPercent));
  mp.MisfireThreshold = Variant(Number(d.misfireThreshold));
  mp.TorqueUnit = Variant(static_cast<int16_t>(d.torqueUnit));
  mp.TIUnit = Variant(static_cast<int16_t>(d.tiUnit));
  mp.HeatReleaseStart = ToInteger(Number(d.heatReleaseStart));
  mp.HeatReleaseEnd = ToInteger(Number(d.heatReleaseEnd));
  mp.TimeResolution = static_cast<float>(Number(d.timeResolution));
  // CdmPerCycle has to be set by StoreClockPerSample before this. 720 degrees over 1440 pulses are
  // 0.5 degrees per pulse, so a time resolution of 5 becomes 10 points.
  mp.TimeResolutionPoints =
      ToInteger(mp.TimeResolution / (static_cast<double>(degrees) / static_cast<double>(mp.CdmPerCycle)));
  mp.FilterOrderLP = ToInteger(Number(d.filterOrderLP));
  mp.FilterOrderHP = ToInteger(Number(d.filterOrderHP));
  mp.NoiseThreshold = static_cast<float>(Number(d.noiseThreshold));
  mp.KnockThreshold = static_cast<float>(Number(d.knockThreshold));
}

// The knock window moves along the straight line through the two (speed, correction) points.
void StoreKnockLine(const ParamDialogSnapshot& d, ParameterRecords& r) {
  // With knock off the stored speeds, corrections and window widths stay untouched and cause no
  // recalculation.
  if (d.knock == 0) return;
  MessParameterRecord& mp = r.messParameter;
  mp.KnockSpeed1 = static_cast<float>(Number(d.knockSpeed1));
  mp.KnockSpeed2 = static_cast<float>(Number(d.knockSpeed2));
  mp.KnockCorr1 = static_cast<float>(Number(d.knockCorr1));
  mp.KnockCorr2 = static_cast<float>(Number(d.knockCorr2));
  // Two speeds that differ as typed may still meet as Singles.
  if (mp.KnockSpeed2 == mp.KnockSpeed1) throw Error(err::kDivisionByZero, "Division by zero");
  // The points (1000, 3) and (3000, 7) give a slope of 0.002 and an offset of 3 - 0.002 * 1000 =
  // 1.
  mp.KnockLineSlope = (mp.KnockCorr2 - mp.KnockCorr1) / (mp.KnockSpeed2 - mp.KnockSpeed1);
  mp.KnockLineOffset = mp.KnockCorr1 - mp.KnockLineSlope * mp.KnockSpeed1;
  mp.WindowWidthRef = ToInteger(Number(d.windowWidthRef));
  mp.WindowWidthKnock = ToInteger(Number(d.windowWidthKnock));
}

// Returns the post-trigger shift.
double StoreRemaining(const ParamDialogSnapshot& d, ParameterRecords& r) {
  r.motorGeometry.AQChannelCount = Variant(Number(d.acqChannelCount));
  BerechnungsParameterRecord& bp = r.berechnungsParameter;
  bp.HRFilterOrder = ToInteger(Number(d.hrFilterOrder));
  bp.MediumType = static_cast<int16_t>(d.mediumType);
  bp.KhmaxLimit = static_cast<float>(Number(d.khmaxLimit));
  bp.ExaveLimit = static_cast<float>(Number(d.exaveLimit));
  bp.ZeroCorrType = static_cast<int16_t>(d.zeroCorrType);
  bp.ZeroCorrFilter = ToInteger(Number(d.zeroCorrFilter));
  bp.ZeroCorrPos = ToInteger(Number(d.zeroCorrPos));
  bp.ZeroCorrValue[0] = static_cast<float>(Number(d.zeroCorrValue));
  bp.ZeroCorrChannel = static_cast<int16_t>(d.zeroCorrChannel);
  const double newOffset = Number(d.postTriggerOffset);
  // Read before the next line overwrites the old offset: from 10 to 15 the shift is 5.
  const double shift = newOffset - bp.PostTriggerOffset.NumberOr(0);
  bp.PostTriggerOffset = Variant(newOffset);
  bp.ManualDriftPos = Variant(Number(d.manDriftPos));
  bp.CdmBothEdges = Variant::Bool(d.cdmBothEdges == 1);
  return shift;
}

void CopyGeometryRow(MotorGeometryRecord& g, int32_t i, const GeometryRow& row, bool clearanceVolume) {
  g.Bore[i] = static_cast<float>(row.bore);
  g.Stroke[i] = static_cast<float>(row.stroke);
  g.ConRodLength[i] = static_cast<float>(row.conRodLength);
  g.CompressionRatio[i] = static_cast<float>(row.compression);
  g.PolytropicExponent[i] = static_cast<float>(row.polytropicExponent);
  g.PistonRodDiameter[i] = static_cast<float>(row.pistonRodDiameter);
  if (clearanceVolume) {
    // Displacement in dm³, with pi taken as 3.14 as the customer's tables are.
    const double bore = g.Bore[i] / 100.0;
    // Bore and stroke of 100 mm are 1 dm, which gives 0.785 dm³; a clearance volume of 0.0785 dm³
    // then makes a ratio of 0.785 / 0.0785 + 1 = 11. The volume is the divisor, and
    // GeometryRowValid requires it to be above 0.
    const double displacement = bore * bore * 3.14 / 4 * (g.Stroke[i] / 100.0);
    g.CompressionRatio[i] = static_cast<float>(displacement / static_cast<float>(row.compression) + 1);
  }
}

void CopyGeometryElement(MotorGeometryRecord& g, int32_t to, int32_t from) {
  for (BoundedArray<float>* a : {&g.Bore, &g.Stroke, &g.ConRodLength, &g.CompressionRatio,
                                 &g.PolytropicExponent, &g.PistonRodDiameter}) {
    (*a)[to] = (*a)[from];
  }
}

// Four-stroke and two-stroke engines take the first row for every cylinder, a pump one row per cylinder;
// the additional channels copy the first cylinder.
void StoreGeometry(const ParamDialogSnapshot& d, const StoreEnvironment& env, ParameterRecords& r) {
  MotorGeometryRecord& g = r.motorGeometry;
  const int32_t cylinders = r.motorData.CylinderCount;
  const int32_t channels = cylinders + r.motorData.AdditionalChannels;
  for (BoundedArray<float>* a : {&g.Bore, &g.Stroke, &g.ConRodLength, &g.CompressionRatio,
                                 &g.PolytropicExponent, &g.PistonRodDiameter}) {
    // The upper index is the channel count, so the arrays have one element more than there are
    // channels, matching those in StoreChannels.
    SizeChannels(*a, channels);
  }
  const bool perCylinder = d.engineType > 1;
  const bool clearance = UsesClearanceVolume(env, d.engineType);
  for (int32_t i = 0; i < cylinders; ++i) {
    CopyGeometryRow(g, i, TableRow(d.geometry, perCylinder ? i : 0), clearance);
  }
  // Copied from element 0 instead of the table row, so that a clearance volume already turned into
  // a ratio is carried over as a ratio.
  for (int32_t i = cylinders; i < channels; ++i) CopyGeometryElement(g, i, 0);
}

void StoreChannels(const ParamDialogSnapshot& d, ParameterRecords& r) {
  MotorDataRecord& md = r.motorData;
  MotorGeometryRecord& g = r.motorGeometry;
  const int32_t n = ToInteger(Number(d.additionalChannels) + Number(d.cylinderCount));
  // A count of 0 is allowed and leaves just the time slot; below 0 there is no valid upper index.
  if (n < 0) ThrowMissingRow();
  SizeChannels(md.InputChannel, n);
  SizeChannels(md.IgnitionOffset, n);
  SizeChannels(md.PistonOffset, n);
  SizeChannels(md.ChannelName, n);
  SizeChannels(md.Unit, n);
  SizeChannels(md.ScaleOffset, n);
  SizeChannels(md.ScaleFactor, n);
  SizeChannels(md.ModuleGain, n);
  SizeChannels(md.ModuleType, n);
  SizeChannels(md.CardOffset, n);
  SizeChannels(g.CrankOffset, n);
  SizeChannels(g.CylinderOfChannel, n);
  SizeChannels(r.messParameter.ChannelColor, n);
  for (int32_t i = 0; i < n; ++i) {
    const ChannelRow& row = TableRow(d.channels, i);
    md.InputChannel[i] = row.inputChannel;
    md.IgnitionOffset[i] = ToInteger(row.ignitionOffset);
    md.PistonOffset[i] = static_cast<float>(row.pistonOffset);
    g.CrankOffset[i] = static_cast<float>(row.crankOffset);
    md.ChannelName[i] = row.name;
    g.CylinderOfChannel[i] = ToInteger(row.cylinderOfChannel);
    md.Unit[i] = row.unit;
    md.ScaleOffset[i] = static_cast<float>(row.scaleOffset);
    md.ScaleFactor[i] = static_cast<float>(row.scaleFactor);
    md.ModuleGain[i] = static_cast<float>(row.moduleGain);
    md.ModuleType[i] = ToInteger(row.moduleType);
    r.messParameter.ChannelColor[i] = row.color;
    md.CardOffset[i] = static_cast<float>(row.cardOffset);
  }
  // The time channel follows the last measured one.
  md.InputChannel[n] = Variant("DummyTime");
  // With no channels, element 0 is the time slot itself and holds no offset to copy, so it gets 0.
  md.IgnitionOffset[n] = n > 0 ? md.IgnitionOffset[0] : int16_t{0};
  md.PistonOffset[n] = n > 0 ? md.PistonOffset[0] : 0.0f;
  md.ChannelName[n].clear();
  md.Unit[n].clear();
  md.ScaleOffset[n] = 0;
  md.ScaleFactor[n] = 1;
  md.ModuleGain[n] = 1;
  md.ModuleType[n] = -1;
  md.CardOffset[n] = 0;
}

// The acquisition software's list starts at element 1; element 0 is never written here.
void StoreAcqChannels(const ParamDialogSnapshot& d, ParameterRecords& r) {
  if (d.acqChannels.empty()) return;
  AcquisitionChannelsRecord& a = r.acquisitionChannels;
  const int32_t count = ToInteger(Number(d.acqChannelCount));
  if (count < 1) return;
  Reach(a.ChannelName, count);
  Reach(a.ChannelType, count);
  for (int32_t i = 1; i <= count; ++i) {
    // Table rows count from 0 and the stored elements from 1: row 0 goes to element 1.
    const AcqChannelRow& row = TableRow(d.acqChannels, i - 1);
    a.ChannelName[i] = row.name;
    a.ChannelType[i] = ToInteger(row.type);
  }
}

void StoreInjection(const ParamDialogSnapshot& d, ParameterRecords& r) {
  // As with the acquisition channels, an empty table changes nothing; here the elements start at
  // 0, one for each additional channel, so count - 1 is the last index.
  if (d.soi.empty()) return;
  BerechnungsParameterRecord& bp = r.berechnungsParameter;
  const int32_t count = ToInteger(Number(d.additionalChannels));
  if (count < 1) return;
  Reach(bp.SoiChannel, count - 1);
  Reach(bp.SoiUse, count - 1);
  Reach(bp.SoiLimit, count - 1);
  for (int32_t i = 0; i < count; ++i) {
    const SoiRow& row = TableRow(d.soi, i);
    bp.SoiChannel[i] = static_cast<float>(row.channel);
    bp.SoiUse[i] = static_cast<float>(row.use);
    bp.SoiLimit[i] = static_cast<float>(row.limit);
  }
}

}  // namespace

StorePlan BuildStorePlan(const ParamDialogSnapshot& dialog, const ParameterRecords& current,
                         const StoreEnvironment& env, ClockSensorArea& sensorArea) {
  StorePlan plan;
  // Starting from a copy keeps settings the dialog does not hold, and current stays as the old
  // side of the comparisons below. An Error on the way leaves it unchanged as well.
  plan.records = current;
  ParameterRecords& r = plan.records;
  const int16_t degrees = CycleDegrees(dialog.engineType);
  plan.fieldDegreesPerCycle = degrees;
  plan.structural = StructuralChange(dialog, current);
  // Compared with the old offset in current; outside analyze mode the offset is stored but marks
  // nothing.
  plan.postTrigger = dialog.analyzeMode && Number(dialog.postTriggerOffset) !=
                                               current.berechnungsParameter.PostTriggerOffset.NumberOr(0);

  StoreTriggerPulses(dialog, env, r, sensorArea);
  StoreEngineAndMeasurement(dialog, r);
  // Both edges double the pulses before the pulses per sample are worked out, so that the resolution
  // acquired is the one chosen.
  int64_t pulses = AcquiredClockPulses(dialog, env, r, dialog.cdmBothEdges == 1);
  StoreOptions(dialog, r, sensorArea);
  StoreClockPerSample(dialog, env, r, pulses, degrees);
  StoreCalculation(dialog, r, degrees);
  StoreKnockLine(dialog, r);
  const double shift = StoreRemaining(dialog, r);

  MessParameterRecord& mp = r.messParameter;
  // These two are known only after StoreClockPerSample, so this half of the structural test comes
  // late. It compares with the values the snapshot carries, not with current.
  plan.structural = plan.structural || mp.CdmPerCycle != dialog.openedCdmPerCycle ||
                    mp.ResolutionIndex != dialog.openedResolutionIndex;
  // A shift of 5 moves a window of -30 to 90 to -25 to 95. With a structural change the window
  // stays as entered.
  if (!plan.structural && plan.postTrigger) {
    mp.WindowStart = ToInteger(mp.WindowStart + shift);
    mp.WindowEnd = ToInteger(mp.WindowEnd + shift);
  }
  StoreGeometry(dialog, env, r);
  StoreChannels(dialog, r);
  StoreAcqChannels(dialog, r);
  StoreInjection(dialog, r);
  // Has to come after the last Store call, since StoreGeometry, StoreChannels and StoreInjection
  // still change values it compares. With a structural change the flag stays off.
  plan.recalculate = !plan.structural && CalculationSettings(current) != CalculationSettings(r);
  return plan;
}

}  // namespace ignova
