/*
 * Weighs free memory against the bytes one more cycle costs, in cycle records and in the driver.
 * EstimateMemory gathers the byte figures from the current buffer, the edited values and the
 * driver, then EstimatedCycleCount does the pure arithmetic. Helpers report trouble by throwing,
 * and EstimateMemory turns that into a result with an error text.
 */
#include "engine/memory_estimate.h"

#include "calc/record_bytes.h"
#include "engine/engine_state.h"
#include "engine/messen.h"
#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/parameter_records.h"
#include "shell/errors.h"
#include "shell/memory_info.h"
#include "shell/program.h"
#include "shell/utilities.h"

#include <cmath>
#include <limits>

namespace ignova {
namespace {

constexpr double kMaxCycles = 32767;

// With records set to 1, the byte estimate for this shape is the cost of a single cycle.
RecordShape ShapeOf(int32_t cylinders, int32_t addChannels, float windowStart, float windowEnd, float resolution,
                    bool knock, bool derivative, bool heatRelease) {
  RecordShape shape;
  shape.records = 1;
  shape.cylinders = cylinders;
  shape.channels = cylinders + addChannels;
  shape.channelsPlusOne = cylinders + addChannels + 1;
  shape.points = AngleToIndex(windowEnd - windowStart, resolution) + Program().WindowEndInclusive;
  shape.knock = knock;
  shape.derivative = derivative;
  shape.heatRelease = heatRelease;
  return shape;
}

// What the cycle buffer of the current configuration already holds; nothing when there is none.
double HeldBytes() {
  // The resolution below is read from the first cycle, so the buffer must not be empty.
  if (Cycles().empty()) return 0;
  const MotorDataRecord& md = MotorData();
  const MessParameterRecord& mp = MessParameter();
  const bool derivative = mp.MaxPressureRiseOn.NumberOr(0.0) != 0.0 || mp.DerivativeOn.NumberOr(0.0) != 0.0;
  const RecordShape shape = ShapeOf(md.CylinderCount, md.AdditionalChannels, mp.WindowStart, mp.WindowEnd,
                                    Cycles()[0].Resolution, mp.KnockOn, derivative, mp.HeatReleaseOn);
  // The buffer counts as ScopeBuffer + 1 records. Multiplying as double keeps a large buffer from
  // overflowing an integer.
  return (static_cast<double>(mp.ScopeBuffer) + 1) * static_cast<double>(EstimateRecordBytes(shape));
}

int32_t PointsPerCycle(const MemoryEstimateInput& in) {
  const double points = std::nearbyint((in.revsPerCycle < 2 ? 360.0 : 720.0) / in.resolution);
  // Written as a negated comparison so that NaN fails too, which makes the cast below well
  // defined. Two revolutions at 0.5 degrees give 720 / 0.5 = 1440 points.
  if (!(points <= std::numeric_limits<int32_t>::max())) throw Error(err::kOverflow, "Overflow");
  return static_cast<int32_t>(RoundHalfEven(points));
}

// The driver's memory per further cycle: the difference of its needs for two cycles and for one.
double DriverBytesPerCycle(const MemoryEstimateInput& in, int32_t pointsPerCycle) {
  NornDriver& driver = Messen().Driver();
  driver.Close();
  MemoryEstimateHook().wait(200);
  // Taking the difference of both answers removes whatever the driver needs regardless of the
  // count: 1000 and 1600 bytes give 600 per cycle.
  const int32_t one =
      driver.QueryMemory(pointsPerCycle, -1, in.revsPerCycle, in.sensorType, in.channelList);
  const int32_t two =
      driver.QueryMemory(pointsPerCycle, -2, in.revsPerCycle, in.sensorType, in.channelList);
  return static_cast<double>(two) - static_cast<double>(one);
}

bool RunActive() { return EngineState().ScopeOnFlag || EngineState().TdcRunActive; }

}  // namespace

MemoryEstimateHooks::MemoryEstimateHooks()
    : availablePhysical([] { return ReadMemoryInfo().availablePhysical; }), wait([](int32_t ms) { WaitMs(ms); }) {}

MemoryEstimateHooks& MemoryEstimateHook() {
  static MemoryEstimateHooks hooks;
  return hooks;
}

// For example, 1000000 bytes available, 50000 held, 900 per record and 100 for the driver leave
// 1000000 usable at 1000 per cycle: 1000 - 1 = 999, shown as 1100.
int32_t EstimatedCycleCount(double availableBytes, double heldBytes, double recordBytes, double driverBytes,
                            int16_t scopeBuffer) {
  const double perCycle = recordBytes + driverBytes;
  const double usable = 0.95 * availableBytes + heldBytes;
  double n = std::nearbyint(usable / perCycle) - 1;
  // Once the driver's share is fixed at 32767 cycles, it comes off the usable memory as a whole,
  // and the divisor shrinks to the record bytes alone.
  if (n > kMaxCycles) n = std::nearbyint((usable - driverBytes * kMaxCycles) / (perCycle - driverBytes)) - 1;
  double shown = 100 * std::nearbyint(n / 100) + 100;
  // With a buffer of 1400, a computed 1300 is shown as 1400. The upper limit is applied
  // afterwards, so it holds for this case as well.
  if (shown + 100 == scopeBuffer) shown = scopeBuffer;
  if (shown > kMaxCycles) shown = kMaxCycles;
  // NaN, as from 0 / 0, passes the comparisons above unchanged and is caught here before the cast.
  if (!(shown >= std::numeric_limits<int32_t>::min())) throw Error(err::kOverflow, "Overflow");
  return static_cast<int32_t>(shown);
}

MemoryEstimate EstimateMemory(const MemoryEstimateInput& input) {
  MemoryEstimate result;
  try {
    // The negated test also rejects NaN. It runs first, so a bad resolution fails before the
    // driver is closed.
    if (!(input.resolution > 0) || !std::isfinite(input.resolution)) {
      throw Error(err::kDivisionByZero, "Division by zero");
    }
    const double held = HeldBytes();
    const RecordShape edited = ShapeOf(input.cylinders, input.addChannels, input.windowStart, input.windowEnd,
                                       input.resolution, input.knock, input.derivative, input.heatRelease);
    const double record = static_cast<double>(EstimateRecordBytes(edited));
    const int32_t pointsPerCycle = PointsPerCycle(input);
    // The query begins by closing the driver, which must not happen under an active run.
    const double driver = RunActive() ? 0.0 : DriverBytesPerCycle(input, pointsPerCycle);
    const double available = static_cast<double>(MemoryEstimateHook().availablePhysical());
    result.cycles = EstimatedCycleCount(available, held, record, driver, MessParameter().ScopeBuffer);
    result.ok = true;
  } catch (const std::exception& e) {
    result.ok = false;
    result.cycles = 0;
    result.error = e.what();
  }
  return result;
}

}  // namespace ignova
