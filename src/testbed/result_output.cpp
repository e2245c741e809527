/*
 * Passes the results of a cycle on to the analog outputs, the host's transfer list and the
 * Acquilon hooks. The rows of the ResultOutput table say which results are wanted, and the shared
 * flags say which outputs are on. For each cycle Resultate_TransferData reads the rows, fetches
 * each value and offers it to every output switched on, so that a failure in one does not hold up
 * the others. The two set-up functions prepare the outputs from the same table and flags.
 */
#include "testbed/result_output.h"

#include "calc/result_values.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "platform/analog/analog_outputs.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "testbed/cls_phost.h"
#include "testbed/host_text.h"
#include "testbed/result_output_flags.h"
#include "testbed/testbed_hooks.h"

#include <algorithm>
#include <cmath>

namespace ignova {
namespace {

// Cell gives Empty for a column the table does not have, so a narrow table falls back to the
// defaults in ReadOutputRow.
constexpr int32_t kCodeColumn = 0, kNumberColumn = 1, kDeviceColumn = 2, kChannelColumn = 3, kZeroColumn = 4,
                  kTenColumn = 5, kVoltsPerUnitColumn = 8, kOffsetColumn = 9;

const BoundedArray<Variant>& Table() { return MessParameter().ResultOutput; }

// A cell of the table, Empty outside it (a table read from a file may be smaller).
Variant Cell(int32_t row, int32_t column) {
  const BoundedArray<Variant>& t = Table();
  if (t.Rank() != 2 || row < t.Lower(0) || row > t.Upper(0) || column < t.Lower(1) || column > t.Upper(1)) {
    return Variant();
  }
  return t(row, column);
}

// Keeps "no number" apart from a real 0: text that is no number becomes NaN and then nothing.
std::optional<double> Number(const Variant& v) {
  if (v.IsEmpty() || v.IsNull() || v.IsArray()) return std::nullopt;
  const double d = v.NumberOr(std::nan(""));
  if (std::isnan(d)) return std::nullopt;
  return d;
}

// A whole number is written without a decimal part, so 1.0 gives "1" in a row name. The limit of
// 1e9 keeps the cast well in range.
std::string NumberText(double v) {
  const double r = std::nearbyint(v);
  if (r == v && std::fabs(r) < 1e9) return std::to_string(static_cast<int64_t>(r));
  return Variant(v).ToText();
}

std::string Trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// The result's name followed by the row's number ("IMEP_" and 1 give "IMEP_1").
std::string RowName(int32_t row, double code) {
  const BoundedArray<std::string>& names = MessParameter().ResultNames;
  const int32_t index = static_cast<int32_t>(std::nearbyint(code));
  // A code without an entry in the names leaves the name empty, and the row is then called by its
  // number alone.
  const std::string resultName = names.Rank() == 1 && names.Has(index) ? names[index] : std::string();
  return resultName + NumberText(Number(Cell(row, kNumberColumn)).value_or(0));
}

// The second comma-separated field of a host item, blanks removed at both ends.
std::string ItemName(const std::string& item) {
  // "N01,IMEP_1  ,12.5    ,74" gives "IMEP_1"; an item without a comma gives an empty name.
  const size_t first = item.find(',');
  if (first == std::string::npos) return {};
  const size_t second = item.find(',', first + 1);
  return Trimmed(std::string_view(item).substr(first + 1, second == std::string::npos ? std::string::npos
                                                                                      : second - first - 1));
}

// Each output runs in a call of its own, so an exception ends only that step. Nothing is reported,
// and what the step did before it threw stays done.
template <typename F>
void Ignoring(F&& step) {
  try {
    step();
  } catch (...) {
  }
}

void RefillHostList() {
  ClsPHost& host = PHost();
  const int32_t average = host.GetAverageNumber();
  // With an average of 10 this holds at 9, 19 and 29 recorded cycles. The test for a positive
  // average also prevents a division by zero, and a list that still holds items is left for the
  // host to fetch.
  if (average > 0 && (static_cast<int64_t>(CyclesRecorded()) + 1) % average == 0 && host.OnlineTransferWanted() &&
      host.TransferList.empty()) {
    host.MakeList();
  }
}

void WriteAnalog(const OutputRow& row, float value) {
  // ReadOutputRow leaves factor and offset unset for a row without scaling, and such a row writes
  // nothing.
  if (row.device <= 0 || !row.voltsPerUnit || !row.voltOffset) return;
  analog::AnalogOutputs& out = analog::AnalogOut();
  out.SetDevice(row.device);
  out.SetChannel(row.channel);
  out.WriteValue(OutputVolts(row, value));
}

void AddHostItem(const OutputRow& row, float value) {
  std::deque<std::string>& list = PHost().TransferList;
  // Names are compared trimmed because the items hold them padded. At most one item per name is
  // added until the host fetches it, so the host gets the value of the cycle in which the item was
  // queued.
  const std::string name = Trimmed(row.name);
  // An item of that name still waiting for the host is not replaced.
  if (std::any_of(list.begin(), list.end(), [&](const std::string& item) { return ItemName(item) == name; })) return;
  list.push_back(BuildHostTelegram(row.name, value));
}

}  // namespace

int32_t OutputRowCount() {
  const BoundedArray<Variant>& t = Table();
  return t.Rank() == 2 ? t.Count(0) : 0;
}

std::optional<OutputRow> ReadOutputRow(int32_t row) {
  const std::optional<double> code = Number(Cell(row, kCodeColumn));
  if (!code || !(*code > 0)) return std::nullopt;
  OutputRow r;
  r.code = *code;
  r.number = static_cast<int32_t>(std::nearbyint(Number(Cell(row, kNumberColumn)).value_or(0)));
  r.name = RowName(row, *code);
  r.device = static_cast<int32_t>(Number(Cell(row, kDeviceColumn)).value_or(0));
  r.channel = NumberText(Number(Cell(row, kChannelColumn)).value_or(0));
  const std::optional<double> zero = Number(Cell(row, kZeroColumn));
  const std::optional<double> ten = Number(Cell(row, kTenColumn));
  // Equal values, or two empty cells, mean no scaling, and the row then has no analog output.
  if (zero.value_or(0) != ten.value_or(0)) {
    r.voltsPerUnit = Number(Cell(row, kVoltsPerUnitColumn));
    r.voltOffset = Number(Cell(row, kOffsetColumn));
  }
  return r;
}

double OutputVolts(const OutputRow& row, float value) {
  const double volts = value * row.voltsPerUnit.value_or(0) + row.voltOffset.value_or(0);
  // NaN has to be caught first, since clamp would let it through. With a factor of 0.1 and an
  // offset of 1, 50 gives 6 volts and 200 gives 21, cut to 10.
  if (std::isnan(volts)) return 0;
  return std::clamp(volts, 0.0, 10.0);
}

void Resultate_TransferData(int32_t cycle) {
  // Runs before the row check, so the host list is refilled even without a table, and before the
  // loop, whose new items would make the list look unfetched.
  Ignoring(RefillHostList);
  const int32_t rows = OutputRowCount();
  if (rows == 0) return;
  const ResultOutputFlagsRecord& flags = ResultOutputFlags();
  const int32_t first = Table().Lower(0);
  for (int32_t i = first; i < first + rows; ++i) {
    const std::optional<OutputRow> row = ReadOutputRow(i);
    if (!row) continue;
    float value = 0;
    // Row numbers count from 1 and GetResultValue is asked from 0, so number 1 asks for 0.
    try {
      // A code that is no result kind, or a result without a value in this cycle, sends nothing.
      const Variant v = GetResultValue(row->code, row->number - 1, cycle);
      if (!v.IsNumeric()) continue;
      value = static_cast<float>(v.ToDouble());
    } catch (...) {
      continue;  // the record or the channel is not in the buffer
    }
    if (flags.AOT) Ignoring([&] { WriteAnalog(*row, value); });
    // SeriellControl stops the queueing here only; RefillHostList does not look at it.
    if (flags.Seriell && !flags.SeriellControl) Ignoring([&] { AddHostItem(*row, value); });
    if (flags.AQOutput) Ignoring([&] { TestbedHooks().aqSendData(row->name, value); });
  }
}

void Resultatausgabe_Init() {
  ResultOutputFlagsRecord& flags = ResultOutputFlags();
  const int32_t rows = OutputRowCount();
  // Without rows the serial and analog flags are cleared for all who read them; AQOutput stays as
  // it is.
  if (rows == 0) {
    flags.Seriell = false;
    flags.AOT = false;
    return;
  }
  if (flags.Seriell || flags.SeriellControl) Ignoring([] { PHost().ClearTransferList(); });
  if (flags.AOT) {
    Ignoring([rows] {
      const std::string device = ReadIni(Program().ProgIni, "ResultsOutput", "Device", "0");
      if (Variant(device).NumberOr(0) <= 0) return;
      std::string list;
      // Three rows give "1,2,3".
      for (int32_t n = 1; n <= rows; ++n) list += (n > 1 ? "," : "") + std::to_string(n);
      analog::AnalogOut().SetChannel(list);
    });
  }
}

void SetupAcquilonOutputChannels() {
  // Deleting comes before the flag check, so switching the output off leaves no channels and a
  // repeated call adds none twice.
  TestbedHooks().aqDelAllChannels();
  if (!ResultOutputFlags().AQOutput) return;
  const int32_t rows = OutputRowCount();
  // Lower is asked only when there are rows, since a table without two dimensions counts as having
  // none.
  const int32_t first = rows > 0 ? Table().Lower(0) : 0;
  for (int32_t i = first; i < first + rows; ++i) {
    // Every row whose code is not 0 gets its channel.
    const std::optional<double> code = Number(Cell(i, kCodeColumn));
    if (!code || *code == 0) continue;
    // The name comes from RowName, as it does for aqSendData, so channel and value carry the same
    // name.
    TestbedHooks().aqAddChannel(RowName(i, *code), "");
  }
}

}  // namespace ignova
