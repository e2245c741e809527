/*
 * Runs the rules of OK over a snapshot of the dialog and collects the failures instead of stopping
 * at the first. CheckParameterDialog passes one Collector through the rule groups, which append
 * their lines to the shared CheckResult; the order of the calls is therefore the order of the
 * lines, and the last failure decides the page. Several rules protect the later store, for
 * instance from a division by zero, so a limit loosened here has to be matched there.
 */
#include "paramdialog/parameter_checks.h"

#include "paramdialog/dialog_numbers.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <algorithm>
#include <numeric>

namespace ignova {

namespace {

constexpr int kTextMeasurementRunning = 64400;
constexpr int kTextResolution = 64401;
constexpr int kTextGeometry = 64402;

// Writes straight into the result it was given, which has to outlive it.
class Collector {
 public:
  explicit Collector(CheckResult& result) : result_(result) {}
  void Fail(std::string line, int page) {
    result_.lines.push_back(std::move(line));
    result_.page = page;
  }
  void FailIf(bool failed, int id, int page) {
    if (failed) Fail(GetText(id), page);
  }

 private:
  CheckResult& result_;
};

void CheckWindow(const ParamDialogSnapshot& d, Collector& c) {
  if (d.analyzeMode) return;
  const double start = Number(d.windowStart);
  const double end = Number(d.windowEnd);
  const double drift = Number(d.manDriftPos);
  double limit = 0;
  int startText = 0, endText = 0, lowText = 0, highText = 0;
  switch (d.engineType) {
    case 0:
      limit = 360, startText = 6000, endText = 6001, lowText = 6037, highText = 6038;
      break;
    case 1:
      limit = 180, startText = 6033, endText = 6034, lowText = 6039, highText = 6040;
      break;
    case 2:
      // Type 2 limits the length as well: -100 to 300 lies within ±360 but spans 400. This failure
      // ends the window check, so the position limits go untested then.
      if (end - start > 360) {
        c.Fail(GetText(6033), kPageMeasurement);
        return;
      }
      limit = 360, startText = 6000, endText = 6001, lowText = 6037, highText = 6038;
      break;
    default:
      return;
  }
  // The limits themselves pass: for type 0 a window from -360 to 360 is accepted.
  c.FailIf(start < -limit, startText, kPageMeasurement);
  c.FailIf(end > limit, endText, kPageMeasurement);
  c.FailIf(drift < -limit, lowText, kPageMeasurement);
  c.FailIf(drift > limit, highText, kPageMeasurement);
}

void CheckMeasurement(const ParamDialogSnapshot& d, Collector& c) {
  c.FailIf(PlainNumber(d.windowStart) >= Number(d.windowEnd), 6002, kPageMeasurement);
  c.FailIf(Number(d.cdmCount) > 21600 || PlainNumber(d.cdmCount) < 120, 6003, kPageMeasurement);
  const double buffer = Number(d.scopeBuffer);
  if (buffer > 32767 || buffer < 2) c.Fail(GetText(6004, "32767"), kPageMeasurement);
  const double pre = Number(d.preCycles);
  // 40000 pre-cycles with a buffer of 1000 break both rules and give two lines.
  if (pre > buffer) c.Fail(GetText(6036, GetText(40004)), kPageMeasurement);
  if (pre < 0 || pre > 32767) c.Fail(GetText(6036, 32767), kPageMeasurement);
  const double trigger = Number(d.triggerOffset);
  // Below 720 for type 0 and below 360 for type 1; the other types have no upper bound.
  c.FailIf(trigger < 0 || (trigger >= 720 && d.engineType == 0), 6005, kPageMeasurement);
  c.FailIf(trigger < 0 || (trigger >= 360 && d.engineType == 1), 6005, kPageMeasurement);
}

void CheckEngine(const ParamDialogSnapshot& d, const StoreEnvironment& env, Collector& c) {
  const double cylinders = PlainNumber(d.cylinderCount);
  const double channels = cylinders + PlainNumber(d.additionalChannels);
  if (channels < 0 || channels > env.hardwareChannels) c.Fail(GetText(6012, env.hardwareChannels), kPageGeometry);
  const double reference = PlainNumber(d.referenceCylinder);
  // Cylinders count from 1 here, so with no cylinders no reference can pass.
  c.FailIf(reference > cylinders || reference < 1, 6021, kPageGeometry);
}

void CheckCalculation(const ParamDialogSnapshot& d, Collector& c) {
  // Equal speeds leave the line in StoreKnockLine without a slope; with knock off they are not
  // read there, so they may be equal.
  c.FailIf(d.knock != 0 && Number(d.knockSpeed1) == Number(d.knockSpeed2), 6030, kPageCalculation);
  const double percent = Number(d.burnPointPercent);
  if (percent < 0 || percent > 100) c.Fail("Ungültiger Bereich Prozent Energieumsatz", kPageCalculation);
  const double misfire = Number(d.misfireThreshold);
  if (misfire < -100 || misfire > 1000) c.Fail("Ungültiger Bereich AussetzerSchwelle", kPageCalculation);
}

// The input channels of the rows the entered counts use must exist on the hardware.
void CheckInputChannels(const ParamDialogSnapshot& d, const StoreEnvironment& env, Collector& c) {
  if (d.channels.empty()) return;
  const double used = Number(d.cylinderCount) + Number(d.additionalChannels);
  // Clamped before the cast, as a negative or oversized count must neither wrap nor run past the
  // table; 4 cylinders and 2 additional channels check rows 0 to 5.
  const size_t rows = static_cast<size_t>(std::clamp(used, 0.0, static_cast<double>(d.channels.size())));
  const int highest = env.hardwareChannels - 1;
  for (size_t i = 0; i < rows; ++i) {
    const double channel = CellNumber(d.channels[i].inputChannel);
    if (channel < 0 || channel > highest) c.Fail(GetText(6010, i + 1) + SpacedNumber(highest), kPageChannels);
  }
}

void RepairScaleFactors(ParamDialogSnapshot& d, CheckResult& result) {
  for (size_t i = 0; i < d.channels.size(); ++i) {
    // Replaced at exactly 0 only; the row is noted by its index from 0, unlike the messages, which
    // count from 1.
    if (d.channels[i].scaleFactor != 0) continue;
    d.channels[i].scaleFactor = 1;
    result.repairedScaleRows.push_back(static_cast<int>(i));
  }
}

// Every row whose channel repeats the one of the row before it in channel order names itself by its
// position in the table; the order of equal channels is the table's.
void CheckDuplicateChannels(const ParamDialogSnapshot& d, Collector& c) {
  std::vector<size_t> order(d.channels.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Row numbers are sorted instead of the rows, so the table keeps its order. Channels 3, 1, 3
  // give the rows 1, 0, 2, and the message names row 3.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return CellNumber(d.channels[a].inputChannel) < CellNumber(d.channels[b].inputChannel);
  });
  // Below the channels CheckInputChannels lets pass, so the first row is not taken for a repeat.
  double previous = -1;
  for (size_t row : order) {
    const double channel = CellNumber(d.channels[row].inputChannel);
    if (channel == previous) c.Fail(GetText(7003, channel, row + 1), kPageChannels);
    previous = channel;
  }
}

bool GeometryRowValid(const GeometryRow& row, bool clearanceVolume) {
  // Written as a negated condition so that a value that is not a number fails. A stroke of 80
  // needs a rod longer than 40, half the stroke.
  if (!(row.bore > 0 && row.stroke > 0 && row.conRodLength > row.stroke / 2)) return false;
  return clearanceVolume ? row.compression > 0 : row.compression > 1;
}

void CheckPolytropicExponents(const ParamDialogSnapshot& d, Collector& c) {
  for (const GeometryRow& row : d.geometry) {
    if (row.polytropicExponent < 0.7 || row.polytropicExponent > 1.6) c.Fail(GetText(6009), kPageGeometry);
  }
}

// One line however many rows fail: the store divides by these values and solves the volume formula.
void CheckGeometry(const ParamDialogSnapshot& d, const StoreEnvironment& env, Collector& c) {
  // StoreGeometry asks the same function, so check and store agree on whether the compression
  // entry is a volume or a ratio. An empty table passes here.
  const bool clearance = UsesClearanceVolume(env, d.engineType);
  const bool valid = std::all_of(d.geometry.begin(), d.geometry.end(),
                                 [&](const GeometryRow& row) { return GeometryRowValid(row, clearance); });
  c.FailIf(!valid, kTextGeometry, kPageGeometry);
}

}  // namespace

CheckResult CheckParameterDialog(ParamDialogSnapshot& dialog, const StoreEnvironment& env) {
  CheckResult result;
  Collector c(result);
  CheckWindow(dialog, c);
  CheckMeasurement(dialog, c);
  CheckEngine(dialog, env, c);
  CheckCalculation(dialog, c);
  CheckInputChannels(dialog, env, c);
  RepairScaleFactors(dialog, result);
  CheckDuplicateChannels(dialog, c);
  CheckPolytropicExponents(dialog, c);
  // The resolution is read like the store reads it, so a resolution that passes never divides by zero.
  c.FailIf(!(Number(dialog.resolution) > 0), kTextResolution, kPageMeasurement);
  CheckGeometry(dialog, env, c);
  return result;
}

std::string RefusalMessage(const std::vector<std::string>& lines) {
  std::string text = GetText(6006) + "\r" + GetText(6007) + "\r";
  for (const std::string& line : lines) text += line + "\r";
  return text;
}

std::string MeasurementRunningLine() { return GetText(kTextMeasurementRunning); }

}  // namespace ignova
