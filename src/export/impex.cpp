/*
 * Runs an export of recorded cycles from the stored range settings to a finished output.
 * ExportData gathers the settings into one ExportRun, turns the range settings into cycle indices
 * and picks a writer for the format. It then drives that writer through two passes over the same
 * cycles, with the shared run carrying counters, header state and X offset from cycle to cycle.
 * Steps on cycle data and writer output go through RunStep, which turns failures into a retry or
 * into one of two exceptions that end the run in ExportData.
 */
#include "export/impex.h"

#include "engine/engine_state.h"
#include "engine/recalculate.h"
#include "export/diadem_export.h"
#include "export/excel_export.h"
#include "export/flexpro_export.h"
#include "export/export_run.h"
#include "export/text_export.h"
#include "export/value_table.h"
#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "params/write_failure.h"
#include "shell/errors.h"
#include "shell/events.h"
#include "shell/program_settings.h"
#include "shell/progress.h"
#include "shell/prompt.h"
#include "shell/texts.h"

#include <cmath>
#include <memory>
#include <optional>

namespace ignova {
namespace {

constexpr const char* kSource = kExportSource;

// The data the run reads are not there (Error 9 or 13): "No data available", then clean up.
struct NoDataAvailable {};

bool HoldsCycle(int32_t index) { return CycleAt(index).SampleStep >= 1; }

// Counts indices 0 to scopeBuffer - 1 only, so the average record at index scopeBuffer is left
// out.
int32_t CountValidCycles(int32_t scopeBuffer) {
  int32_t valid = 0;
  for (int32_t i = 0; i < scopeBuffer; ++i) {
    if (HoldsCycle(i)) ++valid;
  }
  return valid;
}

// In the default rounding mode ties go to the even number: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundToInt(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

std::unique_ptr<ExportWriter> MakeWriter(int16_t format) {
  switch (format) {
    case kExportText:
    case kExportAscii: return MakeTextWriter();
    case kExportDiadem: return MakeDiademWriter();
    case kExportExcel: return MakeExcelWriter();
    case kExportFlexPro: return MakeFlexProWriter();
    default: return MakeTextWriter();
  }
}

// Runs one step of the run. Missing data end the run with "No data available"; any other failure goes
// to the error handler, where Retry repeats the step and every other answer ends the run (a write that
// failed is never skipped).
template <typename Step>
void RunStep(Step&& step) {
  for (;;) {
    try {
      step();
      return;
    } catch (const Error& e) {
      // Throwing from a handler leaves the loop at once; the sibling handler below does not catch
      // it.
      if (e.number() == err::kSubscriptOutOfRange || e.number() == err::kTypeMismatch) throw NoDataAvailable{};
      HideStatus();
      if (HandleError(kSource, e) != MsgRetry) throw ExportAbandoned{};
    } catch (const std::exception& e) {
      HideStatus();
      if (HandleError(kSource, e) != MsgRetry) throw ExportAbandoned{};
    }
  }
}

// Appends one cycle to the output. An empty cycle, or one whose table is not started, returns
// before any writer call and leaves the counters and X offset alone, so gaps take no space on the
// X axis.
void ExportCycle(ExportRun& run, ExportWriter& writer, int32_t cycle, int32_t scopeBuffer) {
  ShowStatus(GetText(5014), std::round(100.0 / scopeBuffer * cycle));
  bool holds = false;
  RunStep([&] { holds = HoldsCycle(cycle); });
  if (!holds) return;
  RunStep([&] { BuildValueTable(run, cycle); });
  if (!run.table.started) return;
  // BeginPass waits for the first cycle that has data, so a pass without any calls neither
  // BeginPass nor EndPass.
  if (run.cyclesWritten == 0) RunStep([&] { writer.BeginPass(run); });
  // headerDone outlives the pass: the header is written once per run, and a later pass opens with
  // a block start instead. This test must precede the header step, or the first pass would get
  // both.
  if (run.cyclesWritten == 0 && run.headerDone) RunStep([&] { writer.WriteBlockStart(run); });
  if (!run.headerDone) {
    RunStep([&] { writer.WriteHeader(run); });
    run.headerDone = true;
  }
  run.lastRow = run.table.LastRow();
  RunStep([&] { writer.WriteRows(run); });
  // Places the next written cycle behind this one: at 720 degrees per cycle the third starts at
  // offset 1440.
  run.xOffset += run.degreesPerCycle;
  ++run.cyclesWritten;
  ++run.cyclesWrittenInAll;
  run.columnCount = run.table.ColumnCount();
}

void ExportPass(ExportRun& run, ExportWriter& writer, const CycleRange& range) {
  const int32_t scopeBuffer = MessParameter().ScopeBuffer;
  run.cyclesWritten = 0;
  run.xOffset = 0;
  if (run.averageOnly) {
    // The average record must hold the current block average; forming it clears the flag.
    if (EngineState().BlockAverageDue) ReCalculate(kRecalcAverage, -1);
    // The average record lies directly behind the ordinary cycles, at index scopeBuffer, which
    // also makes the progress display 100 percent.
    ExportCycle(run, writer, scopeBuffer, scopeBuffer);
  } else {
    for (int32_t c = range.first; c <= range.last; ++c) ExportCycle(run, writer, c, scopeBuffer);
  }
  if (run.cyclesWritten > 0) RunStep([&] { writer.EndPass(run); });
}

std::unique_ptr<ClsIMPEX>& Instance() {
  static std::unique_ptr<ClsIMPEX> instance;
  return instance;
}

}  // namespace

CycleRecord& CycleAt(int32_t index) {
  auto& cycles = Cycles();
  if (index < 0 || static_cast<size_t>(index) >= cycles.size()) ThrowSubscriptOutOfRange();
  return cycles[static_cast<size_t>(index)];
}

void ReportCannotCreate(const std::string& file, const std::string& reason) {
  MsgBox(CannotCreateText(file, reason), MsgButtons::Ok, MsgIcon::None, GetText(7020));
}

// Turns the one-based range settings into zero-based inclusive indices; an unknown mode counts as
// 0.
CycleRange SelectCycleRange(int32_t validCount, int32_t scopeBuffer) {
  const DisplayLayout& settings = ExportLayout();
  double mode = settings.ExportRangeMode.NumberOr(0);
  if (mode != 1 && mode != 2 && mode != 3) mode = 0;
  const double x = settings.ExportFirstCycle.NumberOr(0);
  const double y = settings.ExportLastCycle.NumberOr(0);
  CycleRange r;
  if (mode == 0) {
    // Spans the whole buffer, not just the valid count; ExportCycle skips the empty entries.
    r.last = scopeBuffer - 1;
  } else if (mode == 1) {
    // With 10 valid cycles, 3 to 20 becomes indices 2 to 9, while a start of 11 sets stop.
    r.first = RoundToInt(x - 1);
    r.last = std::min(RoundToInt(y - 1), validCount - 1);
    r.stop = x > validCount || r.first > r.last;
  } else if (mode == 2) {
    r.last = std::min(RoundToInt(y - 1), validCount - 1);
  } else {
    // Takes the last y cycles: with 10 valid and y = 3, indices 7 to 9. A y above the valid count
    // starts at 0.
    r.first = y > validCount ? 0 : RoundToInt(validCount - y);
    r.last = validCount - 1;
  }
  r.first = std::max(r.first, 0);
  return r;
}

ExportOutcome ClsIMPEX::ExportData(int16_t format, int16_t graphType, std::string& fileName,
                                   const std::string& description, const std::vector<int32_t>& channelList) {
  ExportRun run;
  run.format = format;
  // The run points to the caller's string, which must therefore outlive it.
  run.fileName = &fileName;
  run.description = description;
  for (const int32_t item : channelList) run.entries.push_back(DecodeEntry(item));
  run.headerExport = Settings().HeaderExport;
  run.cycleByCycle = Settings().ExportCycleByCycle;
  run.averageOnly = Settings().ExportAverageOnly;
  run.degreesPerCycle = EngineCycle().DegreesPerCycle;

  const int32_t scopeBuffer = MessParameter().ScopeBuffer;
  CycleRange range;
  try {
    range = SelectCycleRange(CountValidCycles(scopeBuffer), scopeBuffer);
  } catch (const Error&) {
    MsgBox(GetText(7004));
    return ExportOutcome::Failed;
  }
  if (range.stop) return ExportOutcome::NothingToExport;

  std::unique_ptr<ExportWriter> writer = MakeWriter(format);
  if (!writer->Prepare(run)) return ExportOutcome::Failed;
  LetMessagesRunWithoutUserInput();
  try {
    // cyclesWritten and xOffset restart in each pass, whereas cyclesWrittenInAll keeps adding up
    // and decides the outcome below.
    for (run.pass = 0; run.pass <= 1; ++run.pass) ExportPass(run, *writer, range);
    HideStatus();
    if (!writer->Finish(run)) return ExportOutcome::Failed;
    return run.cyclesWrittenInAll > 0 ? ExportOutcome::Written : ExportOutcome::NothingToExport;
  } catch (const NoDataAvailable&) {
    HideStatus();
    MsgBox(GetText(7004));
    writer->Abandon(run);
    return ExportOutcome::Failed;
  } catch (const ExportAbandoned&) {
    HideStatus();
    writer->Abandon(run);
    return ExportOutcome::Abandoned;
  }
}

ClsIMPEX& ImpEx() {
  auto& instance = Instance();
  if (instance == nullptr) instance = std::make_unique<ClsIMPEX>();
  return *instance;
}

// Destroys the shared object, so references obtained from ImpEx earlier become invalid; the next
// ImpEx call creates a new one.
void ReleaseImpEx() { Instance().reset(); }

}  // namespace ignova
